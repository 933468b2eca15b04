#!/usr/bin/env bash
# Builds everything in Release, installs the plug-ins for this user and
# renders the built-in demo through the plug-in.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$repo/scripts/install-deps.sh"
configure
cmake --build "$build_dir" -j "$jobs"
"$repo/scripts/install-plugins.sh" "$build_dir"
