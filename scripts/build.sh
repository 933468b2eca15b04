#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything in Release, installs the plug-ins for this user and
# renders the built-in demo through the plug-in.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$repo/scripts/install-deps.sh"
configure
cmake --build "$build_dir" -j "$jobs"
"$repo/scripts/install-plugins.sh" "$build_dir"

# The main job: the built-in demo through the plug-in, with a picture of what it did.
mkdir -p "$repo/out"
"$build_dir/bin/kelvo-render" --demo "$repo/out/demo.wav" --plot "$repo/out/demo.png" \
    --set impact=60 --set tone=-30 --set focus=60
echo
echo "Demo render: $repo/out/demo.wav"
echo "Its plot:    $repo/out/demo.png"
