# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the build and test scripts: where things are and how to configure.
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${KELVO_BUILD_DIR:-$repo/build}
jobs=${KELVO_JOBS:-2}

configure() {
    cmake -S "$repo" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
}
