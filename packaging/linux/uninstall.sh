#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Removes the Kelvo Engine that install.sh installed: exactly the files and
# folders its manifest lists, newest first. A folder that holds anything else
# by then stays.
#
#   ./uninstall.sh                the installation for this user
#   ./uninstall.sh --prefix DIR   the one in DIR
#
# install.sh leaves a copy of this script beside the manifest; that copy
# removes the installation it belongs to.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
usage="usage: ./uninstall.sh [--prefix DIR]"

fail() {
    echo "uninstall.sh: $*" >&2
    exit 2
}

manifest=
if [ $# -eq 0 ] && [ -f "$here/install-manifest" ]; then
    manifest=$here/install-manifest
fi
while [ $# -gt 0 ]; do
    case $1 in
        --prefix) [ $# -ge 2 ] && [ -n "$2" ] || fail "--prefix needs a folder ($usage)"
                  manifest=$2/share/kelvo-engine/install-manifest; shift 2 ;;
        --prefix=?*) manifest=${1#--prefix=}/share/kelvo-engine/install-manifest; shift ;;
        --manifest) [ $# -ge 2 ] || fail "--manifest needs a file"; manifest=$2; shift 2 ;;
        -h | --help) echo "$usage"; exit 0 ;;
        *) fail "unknown argument '$1' ($usage)" ;;
    esac
done
if [ -z "$manifest" ]; then
    [ -n "${HOME:-}" ] || fail "HOME is not set"
    manifest=${XDG_DATA_HOME:-$HOME/.local/share}/kelvo-engine/install-manifest
fi
[ -f "$manifest" ] || { echo "uninstall.sh: no Kelvo Engine installation here: no $manifest" >&2; exit 1; }

# The whole list is read before anything goes, the manifest itself included.
entries=$(tac "$manifest")
files=0
while IFS= read -r entry; do
    path=${entry#? }
    case $entry in
        "f /"*) rm -f "$path"; files=$((files + 1)) ;;
        "d /"*) rmdir "$path" 2>/dev/null || [ ! -d "$path" ] || echo "Kept $path: it holds files Kelvo Engine did not install" ;;
        *) fail "not a manifest line, left alone: '$entry'" ;;
    esac
done <<< "$entries"

echo "Removed Kelvo Engine ($files files)"
