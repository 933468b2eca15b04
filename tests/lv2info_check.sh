#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# lv2info must find the plug-in by its URI in the built bundle and read it
# without a single error or warning, file it under its LV2 class, and list the
# factory presets and nothing else. The system's LV2 vocabularies are on the
# path as in a host: they name the classes.
set -euo pipefail
bundle=$1
uri=$2
presets_tool=$3

output=$(LV2_PATH="$(dirname "$bundle"):/usr/lib/lv2" lv2info "$uri" 2>&1)
echo "$output"

if grep -qiE 'error|warning|not found' <<<"$output"; then
    echo "lv2info reported a problem" >&2
    exit 1
fi
grep -q "Name: *Kelvo Engine" <<<"$output"
grep -q "Class: *Dynamics Plugin" <<<"$output"
grep -q "Author Email: *mailto:" <<<"$output"
[ "$(grep -c 'lv2core#AudioPort' <<<"$output")" -eq 4 ]
listed=$(sed -n '/^[[:space:]]*Presets:/,/^[[:space:]]*$/p' <<<"$output" | sed '1d;/^[[:space:]]*$/d;s/^[[:space:]]*//' | sort)
if [ "$listed" != "$("$presets_tool" --names | sort)" ]; then
    echo "the presets listed are not the factory presets:" >&2
    diff <("$presets_tool" --names | sort) <(echo "$listed") >&2 || true
    exit 1
fi
