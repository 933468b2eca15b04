#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds Kelvo Engine for 64-bit Windows with Debian's mingw-w64:
# build-win/Kelvo Engine.vst3 (the Windows bundle layout), build-win/Kelvo
# Engine.exe (the Standalone), the factory presets in build-win/VST3 Presets/
# and build-win/Kelvo Engine-windows-x64.zip with all three. Installs what it
# needs with apt; the third-party libraries it builds go to a cache outside the
# tree and are built only once.
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$repo/scripts/windows-deps.sh"

win_build=${KELVO_WINDOWS_BUILD_DIR:-$repo/build-win}
juce_dir=$(dirname "$(dpkg -L juce-modules-source | grep -m1 '/JUCEConfig.cmake$')")

cmake -S "$repo" -B "$win_build/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DKELVO_WINDOWS_DEPS="$windows_deps" -DJUCE_DIR="$juce_dir" \
    -DKELVO_BUILD_TESTS=OFF -DKELVO_BUILD_TOOLS=OFF "$@"
cmake --build "$win_build/cmake" -j "$jobs" --target KelvoEngine_VST3 KelvoEngine_Standalone

artefacts="$win_build/cmake/KelvoEngine_artefacts/Release"
rm -rf "$win_build/Kelvo Engine.vst3" "$win_build/Kelvo Engine.exe"
cp -R "$artefacts/VST3/Kelvo Engine.vst3" "$win_build/"
cp "$artefacts/Standalone/Kelvo Engine.exe" "$win_build/"

# The factory presets, as the Linux build writes them (a cross-build cannot
# run kelvo-presets). Windows hosts read the same bytes: a .vstpreset holds
# the class ID as text, which the VST3 SDK prints and parses alike on every
# platform (on Windows it prints the GUID's fields as numbers, so the COM byte
# order the ID has in memory there never reaches the file).
configure > /dev/null
cmake --build "$build_dir" -j "$jobs" --target kelvo_presets
preset_folder="$win_build/VST3 Presets/Quorvel Audio/Kelvo Engine"
rm -rf "$win_build/VST3 Presets"
mkdir -p "$preset_folder"
cp "$build_dir/presets/VST3/"*.vstpreset "$preset_folder/"

# The bundle carries the licence and the notices in Contents/Resources; the
# zip carries them beside the app too.
cp "$repo/LICENSE" "$repo/THIRD_PARTY.md" "$win_build/"
zip_file="$win_build/Kelvo Engine-windows-x64.zip"
rm -f "$zip_file"
(cd "$win_build" && zip -qr "$(basename "$zip_file")" "Kelvo Engine.vst3" "Kelvo Engine.exe" "VST3 Presets" LICENSE THIRD_PARTY.md)
echo
echo "Windows VST3:       $win_build/Kelvo Engine.vst3"
echo "Windows Standalone: $win_build/Kelvo Engine.exe"
echo "Factory presets:    $preset_folder"
echo "All, zipped:        $zip_file"
