# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the build and test scripts: where things are and how to configure.
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${KELVO_BUILD_DIR:-$repo/build}
jobs=${KELVO_JOBS:-2}

# Sets compiler_launchers: ccache, once installed, lets each build (Release,
# packages, sanitizers) reuse what an earlier one compiled; paths count from
# the checkout, so a clone elsewhere finds the same objects.
find_ccache() {
    compiler_launchers=()
    if command -v ccache >/dev/null; then
        compiler_launchers=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        export CCACHE_BASEDIR=$repo
    fi
}

configure() {
    find_ccache
    cmake -S "$repo" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${compiler_launchers[@]}" "$@"
}
