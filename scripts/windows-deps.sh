#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the Windows cross-build needs: Debian's mingw-w64 and Wine from apt,
# and libpng and libjpeg-turbo built as static Windows libraries from Debian's
# own source packages (Debian ships only zlib for mingw). The libraries go to
# a cache folder outside the tree (KELVO_WINDOWS_DEPS, by default
# ~/.cache/kelvo-engine/windows-deps) and are built only when missing.
# Prints nothing but progress; sourced by build-windows.sh.
set -euo pipefail
source "$repo/scripts/apt.sh"
source "$repo/scripts/image-libraries.sh"

windows_deps=${KELVO_WINDOWS_DEPS:-$HOME/.cache/kelvo-engine/windows-deps}
triple=x86_64-w64-mingw32

build_static_libraries() {
    [ -f "$windows_deps/lib/libpng16.a" ] && [ -f "$windows_deps/lib/libjpeg.a" ] && return 0

    build_image_libraries "$windows_deps" "for Windows" \
        -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" -DKELVO_WINDOWS_DEPS="$windows_deps"
    # JUCE reads libjpeg's headers inside a namespace of its own, after
    # windows.h: the namespace needs its own `boolean`, which jconfig.h would
    # leave out once the Windows headers have declared one.
    sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1 /* always, for JUCE (see windows-deps.sh) */|' "$windows_deps/include/jconfig.h"
}

apt_install mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev \
            dpkg-dev wine wine64 xvfb zip
build_static_libraries
