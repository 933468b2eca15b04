#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the built-in demo through every factory preset and stacks what each
# did to the low band into one picture (docs/presets.png by default): the
# plot's title row and its low-band level panel, one preset under another.
# Needs a built kelvo-render and ImageMagick's convert.
set -euo pipefail
source "$(dirname "$0")/common.sh"

picture=${1:-$repo/docs/presets.png}
render="$build_dir/bin/kelvo-render"
[ -x "$render" ] || { echo "render-presets: build kelvo-render first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The plot is 1200 x 720: a 44-pixel title row, the waveforms, and the level
# panel in its bottom 240 rows.
strips=()
while IFS= read -r name; do
    "$render" --demo "$work/$name.wav" --preset "$name" --plot "$work/$name.png" > /dev/null
    convert "$work/$name.png" \( -clone 0 -crop 1200x44+0+0 +repage \) \( -clone 0 -crop 1200x240+0+480 +repage \) \
        -delete 0 -append "$work/strip-$name.png"
    strips+=("$work/strip-$name.png")
    echo "  rendered: $name"
done < <("$render" --list-presets)

mkdir -p "$(dirname "$picture")"
convert "${strips[@]}" -append "$picture"
echo "Picture: $picture"
