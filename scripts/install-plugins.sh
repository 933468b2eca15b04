#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copies the built VST3 and LV2 bundles to where Linux hosts look for them:
# ~/.vst3 and ~/.lv2, and the factory .vstpreset files to the VST3 preset
# folder. An older copy of the same bundle or preset is replaced.
set -euo pipefail
build_dir=${1:?usage: install-plugins.sh BUILD_DIR}
artefacts="$build_dir/KelvoEngine_artefacts/Release"

install_bundle() {
    local bundle=$1 destination=$2
    [ -d "$bundle" ] || { echo "install-plugins: not built: $bundle" >&2; exit 1; }
    mkdir -p "$destination"
    rm -rf "$destination/$(basename "$bundle")"
    cp -R "$bundle" "$destination/"
    echo "Installed $(basename "$bundle") in $destination"
}

install_bundle "$artefacts/VST3/Kelvo Engine.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/Kelvo Engine.lv2" "$HOME/.lv2"

presets="$build_dir/presets/VST3"
preset_folder="$HOME/.vst3/presets/Quorvel Audio/Kelvo Engine"
[ -d "$presets" ] || { echo "install-plugins: not built: $presets" >&2; exit 1; }
mkdir -p "$preset_folder"
cp "$presets"/*.vstpreset "$preset_folder/"
echo "Installed $(ls "$presets"/*.vstpreset | wc -l) factory presets in $preset_folder"
