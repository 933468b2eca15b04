#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bundles as scripts/install-plugins.sh installs them (into a scratch
# HOME) carry LICENSE and THIRD_PARTY.md, unchanged, and THIRD_PARTY.md names
# every library the installed plug-in binaries link dynamically.
set -euo pipefail
repo=$1
build_dir=$2

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home "$repo/scripts/install-plugins.sh" "$build_dir" >/dev/null

lv2="$home/.lv2/Kelvo Engine.lv2"
vst3="$home/.vst3/Kelvo Engine.vst3/Contents"
status=0

for folder in "$lv2" "$vst3/Resources"; do
    for notice in LICENSE THIRD_PARTY.md; do
        if ! cmp -s "$repo/$notice" "$folder/$notice"; then
            echo "missing or stale: $folder/$notice" >&2
            status=1
        fi
    done
done

binaries=("$lv2"/*.so "$vst3"/*-linux/*.so)
for binary in "${binaries[@]}"; do
    [ -f "$binary" ] || { echo "no plug-in binary: $binary" >&2; status=1; continue; }
    for library in $(objdump -p "$binary" | awk '$1 == "NEEDED" { print $2 }'); do
        if ! grep -qF "\`$library\`" "$repo/THIRD_PARTY.md"; then
            echo "THIRD_PARTY.md does not name $library, which $(basename "$binary") links" >&2
            status=1
        fi
    done
done

[ "$status" -eq 0 ] && echo "both bundles carry LICENSE and THIRD_PARTY.md; every linked library is named"
exit "$status"
