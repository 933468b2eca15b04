#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs Kelvo Engine from this folder, on any Linux distribution.
#
#   ./install.sh                for this user: ~/.vst3, ~/.lv2, ~/.local/bin,
#                               ~/.local/share (menu entry, icons, manual pages)
#   ./install.sh --prefix DIR   for everyone: DIR/lib/vst3, DIR/lib/lv2,
#                               DIR/bin, DIR/share (as root, e.g. /usr/local)
#
# Every file and folder it creates is listed in a manifest beside a copy of
# uninstall.sh, which removes exactly those again. An earlier installation in
# the same place is removed first; an older copy of a bundle is replaced.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
usage="usage: ./install.sh [--prefix DIR]"

fail() {
    echo "install.sh: $*" >&2
    exit 2
}

prefix=
while [ $# -gt 0 ]; do
    case $1 in
        --prefix) [ $# -ge 2 ] && [ -n "$2" ] || fail "--prefix needs a folder ($usage)"; prefix=$2; shift 2 ;;
        --prefix=?*) prefix=${1#--prefix=}; shift ;;
        -h | --help) echo "$usage"; exit 0 ;;
        *) fail "unknown argument '$1' ($usage)" ;;
    esac
done

if [ -n "$prefix" ]; then
    mkdir -p "$prefix" 2>/dev/null || fail "cannot create '$prefix'"
    prefix=$(cd "$prefix" && pwd)
    vst3=$prefix/lib/vst3
    lv2=$prefix/lib/lv2
    presets=$prefix/share/vst3/presets
    bin=$prefix/bin
    share=$prefix/share
else
    [ -n "${HOME:-}" ] || fail "HOME is not set"
    vst3=$HOME/.vst3
    lv2=$HOME/.lv2
    presets=$HOME/.vst3/presets
    bin=$HOME/.local/bin
    share=${XDG_DATA_HOME:-$HOME/.local/share}
fi
state=$share/kelvo-engine
manifest=$state/install-manifest

[ -d "$here/lib/vst3" ] || fail "run it from the unpacked kelvo-engine folder: no lib/vst3 beside it"

if [ -f "$manifest" ]; then
    echo "Removing the earlier installation first"
    bash "$here/uninstall.sh" --manifest "$manifest" > /dev/null
fi

# The manifest lists each file and folder as it is created, so that even an
# installation that stopped half-way can be removed. Folders are created one
# level at a time: each one this script creates is listed, none that was
# there before.
pending=()
record() {
    if [ -f "$manifest" ]; then
        printf '%s\n' "$1" >> "$manifest"
    else
        pending+=("$1")
    fi
}

make_folder() {
    [ -d "$1" ] && return 0
    make_folder "$(dirname "$1")"
    mkdir "$1" || fail "cannot create '$1'"
    record "d $1"
}

make_folder "$state"
printf '%s\n' "${pending[@]}" "f $manifest" > "$manifest" || fail "cannot write '$manifest'"

# install_tree FROM TO: every file under FROM (a folder of this package) to
# the same place under TO.
install_tree() {
    local from=$here/$1 to=$2 file target
    while IFS= read -r file; do
        target=$to/${file#"$from"/}
        make_folder "$(dirname "$target")"
        record "f $target"
        cp --preserve=mode,timestamps "$file" "$target" || fail "cannot write '$target'"
    done < <(find "$from" -type f | LC_ALL=C sort)
}

# A bundle replaces any older copy of itself, as hosts would otherwise find
# two plug-ins with one identity, or stale files inside one.
install_bundles() {
    local from=$here/$1 to=$2 bundle
    for bundle in "$from"/*; do
        if [ -e "$to/$(basename "$bundle")" ]; then
            echo "Replacing $to/$(basename "$bundle")"
            rm -rf "${to:?}/$(basename "$bundle")"
        fi
    done
    install_tree "$1" "$to"
}

install_bundles lib/vst3 "$vst3"
install_bundles lib/lv2 "$lv2"
install_tree share/vst3/presets "$presets"
install_tree bin "$bin"
for folder in applications icons man doc; do
    install_tree "share/$folder" "$share/$folder"
done

# The menu entry starts the app by its full path: ~/.local/bin is not on
# every desktop's PATH.
desktop_entry=$share/applications/kelvo-engine.desktop
sed -i "s|^Exec=.*|Exec=\"$bin/kelvo-engine\"|" "$desktop_entry"

record "f $state/uninstall.sh"
cp --preserve=mode,timestamps "$here/uninstall.sh" "$state/uninstall.sh"

echo "Installed Kelvo Engine:"
echo "  VST3:        $vst3/Kelvo Engine.vst3 (presets in $presets/Quorvel Audio/Kelvo Engine)"
echo "  LV2:         $lv2/Kelvo Engine.lv2"
echo "  Standalone:  $bin/kelvo-engine, in the application menu"
echo "  Renderer:    $bin/kelvo-render"
echo "To remove it: $state/uninstall.sh"
case ":$PATH:" in
    *":$bin:"*) ;;
    *) echo "Note: $bin is not on your PATH; add it to run kelvo-engine and kelvo-render by name." ;;
esac
