#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# lv2info must find the plug-in by its URI in the built bundle and read it
# without a single error or warning, and list every factory preset.
set -euo pipefail
bundle=$1
uri=$2
presets_tool=$3

output=$(LV2_PATH="$(dirname "$bundle")" lv2info "$uri" 2>&1)
echo "$output"

if grep -qiE 'error|warning|not found' <<<"$output"; then
    echo "lv2info reported a problem" >&2
    exit 1
fi
grep -q "Name: *Kelvo Engine" <<<"$output"
grep -q "Class: *Plugin" <<<"$output"
grep -q "Author Email: *mailto:" <<<"$output"
[ "$(grep -c 'lv2core#AudioPort' <<<"$output")" -eq 4 ]
while IFS= read -r name; do
    grep -qxE "[[:space:]]*$name" <<<"$output" || { echo "preset not listed: $name" >&2; exit 1; }
done < <("$presets_tool" --names)
