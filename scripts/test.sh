#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything and runs the whole test suite.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$repo/scripts/install-deps.sh" --tests
configure
cmake --build "$build_dir" -j "$jobs"

# The packages, from a build of their own, for the suite's package tests.
"$repo/scripts/package.sh"

cd "$build_dir"
ctest --output-on-failure -j "$jobs"

# The Windows build, cross-built and checked under Wine against this one.
"$repo/scripts/test-windows.sh"

# The same suite under the sanitizers, then the fuzz targets for a minute each.
"$repo/scripts/test-sanitizers.sh"
"$repo/scripts/fuzz.sh"
