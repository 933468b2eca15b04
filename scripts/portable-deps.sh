#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the packaged Linux build (KELVO_PORTABLE_LINUX) needs beyond the normal
# build: libpng and libjpeg-turbo as static libraries compiled
# position-independent. Debian's own archives of them are compiled for
# programs only, and a plug-in, a shared object, cannot take them in. They are
# built from Debian's source packages (scripts/image-libraries.sh) into a
# cache folder outside the tree (KELVO_PORTABLE_DEPS, by default
# ~/.cache/kelvo-engine/portable-deps), again only when the installed headers
# change. Sourced by package.sh.
set -euo pipefail
source "$repo/scripts/apt.sh"
source "$repo/scripts/image-libraries.sh"

portable_deps=${KELVO_PORTABLE_DEPS:-$HOME/.cache/kelvo-engine/portable-deps}

portable_deps_headers=$(dpkg-query -W -f='${Package}=${Version} ' libpng-dev libjpeg62-turbo-dev)
if [ "$(cat "$portable_deps/headers" 2>/dev/null)" != "$portable_deps_headers" ]; then
    rm -rf "$portable_deps"
    build_image_libraries "$portable_deps" "position-independent, for the packages" \
        -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    echo "$portable_deps_headers" > "$portable_deps/headers"
fi
