#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the Windows cross-build needs: Debian's mingw-w64 and Wine from apt,
# and libpng and libjpeg-turbo built as static Windows libraries from Debian's
# own source packages (Debian ships only zlib for mingw). The libraries go to
# a cache folder outside the tree (KELVO_WINDOWS_DEPS, by default
# ~/.cache/kelvo-engine/windows-deps) and are built only when missing.
# Prints nothing but progress; sourced by build-windows.sh.
set -euo pipefail

windows_deps=${KELVO_WINDOWS_DEPS:-$HOME/.cache/kelvo-engine/windows-deps}
triple=x86_64-w64-mingw32

apt_install() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$@"
}

# The source packages come from the same archive as the binary ones: a copy of
# the system's Debian source list with source packages switched on.
enable_source_packages() {
    local dir=/etc/apt/sources.list.d
    local ours=$dir/kelvo-engine-sources
    { [ -f "$ours.sources" ] || [ -f "$ours.list" ]; } && return 0
    local sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    if [ -f "$dir/debian.sources" ]; then
        sed 's/^Types: deb$/Types: deb-src/' "$dir/debian.sources" | "${sudo_cmd[@]}" tee "$ours.sources" > /dev/null
    elif grep -qs '^deb ' /etc/apt/sources.list; then
        grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | "${sudo_cmd[@]}" tee "$ours.list" > /dev/null
    else
        echo "windows-deps: found no Debian source list to take the source archive from" >&2
        exit 1
    fi
    "${sudo_cmd[@]}" apt-get update -qq
}

build_static_libraries() {
    [ -f "$windows_deps/lib/libpng16.a" ] && [ -f "$windows_deps/lib/libjpeg.a" ] && return 0

    enable_source_packages
    local work
    work=$(mktemp -d)
    (
        cd "$work"
        # From the release itself: the security archive does not keep every source.
        apt-get source -qq libpng1.6/bookworm libjpeg-turbo/bookworm > sources.log 2>&1 || { cat sources.log; exit 1; }
        local toolchain="$repo/cmake/mingw-w64-x86_64.cmake"
        local common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain"
                      -DKELVO_WINDOWS_DEPS="$windows_deps" -DCMAKE_INSTALL_PREFIX="$windows_deps")

        echo "Building libpng for Windows"
        cmake -S libpng1.6-*/ -B png-build "${common[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
              -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF -DSKIP_INSTALL_PROGRAMS=ON > png.log 2>&1 || { cat png.log; exit 1; }
        cmake --build png-build --target install -j "$jobs" > png.log 2>&1 || { cat png.log; exit 1; }

        echo "Building libjpeg-turbo for Windows"
        cmake -S libjpeg-turbo-*/ -B jpeg-build "${common[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
              -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF > jpeg.log 2>&1 || { cat jpeg.log; exit 1; }
        cmake --build jpeg-build --target install -j "$jobs" > jpeg.log 2>&1 || { cat jpeg.log; exit 1; }
        # JUCE's JPEG loader reaches into the library's internals, and reads
        # these headers inside a namespace of its own, after windows.h: the
        # namespace needs its own `boolean`, which jconfig.h would leave out
        # once the Windows headers have declared one.
        cp libjpeg-turbo-*/jpegint.h "$windows_deps/include/"
        sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1 /* always, for JUCE (see windows-deps.sh) */|' "$windows_deps/include/jconfig.h"
    )
    rm -rf "$work"
}

apt_install mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev \
            dpkg-dev wine wine64 xvfb zip
build_static_libraries
