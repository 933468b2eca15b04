#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Kelvo Engine for Windows and checks it under Wine in Xvfb: the smoke
# host, built for Linux and for Windows from one source, first records the
# Linux VST3's parameters, output, state, the parameters one of the zip's
# factory presets sets and (through kelvo-snapshot) editor picture, then loads
# the Windows VST3 and that preset under Wine and compares. Needs the Linux
# build (scripts/test.sh runs this after it).
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$repo/scripts/windows-deps.sh"

win_build=${KELVO_WINDOWS_BUILD_DIR:-$repo/build-win}
mkdir -p "$win_build"
echo "Building for Windows (log: $win_build/build.log)"
"$repo/scripts/build-windows.sh" > "$win_build/build.log" 2>&1 || { tail -40 "$win_build/build.log"; exit 1; }
juce_dir=$(dirname "$(dpkg -L juce-modules-source | grep -m1 '/JUCEConfig.cmake$')")

# The smoke host for Linux and for Windows.
cmake -S "$repo/tests/windows" -B "$build_dir/smoke-host" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build_dir/smoke-host" -j "$jobs"
cmake -S "$repo/tests/windows" -B "$win_build/smoke-host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DKELVO_WINDOWS_DEPS="$windows_deps" -DJUCE_DIR="$juce_dir" > /dev/null
cmake --build "$win_build/smoke-host" -j "$jobs"

# What both runs wrote stays for a look afterwards.
work=$win_build/smoke
rm -rf "$work"
mkdir -p "$work"
cleanup() {
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2> /dev/null || true
    wineserver -k 2> /dev/null || true
}
trap cleanup EXIT

preset="$win_build/VST3 Presets/Quorvel Audio/Kelvo Engine/Kick Punch.vstpreset"

# The reference, from the Linux build.
echo "Linux reference:"
"$build_dir/smoke-host/kelvo-smoke-host_artefacts/Release/kelvo-smoke-host" \
    "$build_dir/KelvoEngine_artefacts/Release/VST3/Kelvo Engine.vst3" "$work/linux" --preset "$preset"
"$build_dir/bin/kelvo-snapshot" "$work/linux/editor.png"

# The Windows build under Wine, on a private display and a fresh prefix.
display=:$((90 + RANDOM % 800))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init > /dev/null 2>&1
to_windows() { winepath -w "$1" 2> /dev/null; }

echo "Windows, under Wine:"
wine "$win_build/smoke-host/kelvo-smoke-host_artefacts/Release/kelvo-smoke-host.exe" \
    "$(to_windows "$win_build/Kelvo Engine.vst3/Contents/x86_64-win/Kelvo Engine.vst3")" \
    "$(to_windows "$work/windows")" "$(to_windows "$work/linux")" "$(to_windows "$work/linux/editor.png")" \
    --preset "$(to_windows "$preset")" 2> "$work/wine.log" | tr -d '\r' | tee "$work/result.txt"
grep -q " 0 failed$" "$work/result.txt"
