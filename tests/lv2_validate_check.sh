#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# lv2_validate (Debian lv2-dev, sord_validate) on the built bundle's TTL files
# against the LV2 vocabularies Debian installs. The description JUCE 7.0.5 writes
# keeps four errors by the framework's design, listed below with the reason;
# any other error fails.
set -euo pipefail
bundle=$1

# lv2_validate passes its arguments on unquoted: the bundle's name has a space.
cd "$bundle"
output=$(lv2_validate manifest.ttl dsp.ttl ui.ttl 2>&1 || true)
echo "$output"
if grep -qE '^Skipping file (manifest|dsp|ui)\.ttl' <<<"$output" || ! grep -q '^Found ' <<<"$output"; then
    echo "lv2_validate did not read the bundle" >&2
    exit 1
fi

# One line per error: message, subject, predicate, object; blank nodes as _.
found=$(awk '
    /^error: / { if (record != "") print record; record = substr($0, 8); next }
    /^Found / { next }
    record != "" && NF > 0 { gsub(/^[ \t]+/, ""); if ($0 ~ /^b[0-9]+$/) $0 = "_"; record = record " | " $0 }
    END { if (record != "") print record }' <<<"$output" | sort)

plugin=https://quorvel.audio/plugins/kelvo-engine
lv2=http://lv2plug.in/ns/lv2core#
# - ui.ttl: the wrapper lists ui:noUserResize among the UI's extension data and
#   options:interface among its optional features (both also the other way
#   round): its extension_data() answers for all of them, whatever the TTL says.
# - dsp.ttl: choices are lv2:Parameter properties (patch:writable) marked
#   lv2:enumeration with lv2:portProperty, a port predicate: LV2 has no way
#   to mark a parameter as a list of choices.
expected=$(sort <<EOF2
Object not in range <${lv2}ExtensionData> | $plugin:UI | ${lv2}extensionData | http://lv2plug.in/ns/extensions/ui#noUserResize
Object not in range <${lv2}Feature> | $plugin:UI | ${lv2}optionalFeature | http://lv2plug.in/ns/ext/options#interface
Subject not in domain <${lv2}Port> | $plugin:audition | ${lv2}portProperty | ${lv2}enumeration
Subject not in domain <${lv2}Port> | $plugin:oversampling | ${lv2}portProperty | ${lv2}enumeration
EOF2
)

if [ "$found" != "$expected" ]; then
    echo "lv2_validate's errors differ from the framework's known ones:" >&2
    diff <(echo "$expected") <(echo "$found") >&2 || true
    exit 1
fi
echo "lv2_validate: only the framework's four known errors"
