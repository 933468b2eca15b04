# SPDX-License-Identifier: GPL-3.0-or-later
# libpng and libjpeg-turbo built as static libraries from Debian's own source
# packages, for the builds that cannot link the system's shared ones: the
# Windows cross-build, and the packaged Linux build, whose plug-ins need them
# position-independent. Sourced after apt.sh.

# The newest source of a package, else the release's own, which the archive
# always has (its security suite does not keep every source it lists). A
# download into this folder, as the user: it takes none of the package
# manager's locks, so plain apt-get does.
fetch_source() {
    local release
    release=$(. /etc/os-release && echo "$VERSION_CODENAME")
    apt-get source -qq "$1" > fetch.log 2>&1 || apt-get source -qq "$1/$release" > fetch.log 2>&1 || {
        cat fetch.log
        return 1
    }
}

# build_image_libraries PREFIX LABEL [CMAKE_OPTION]...
#   Installs both libraries into PREFIX, with libjpeg's private header
#   jpegint.h, which JUCE's JPEG loader reads, and in PREFIX/sources the
#   Debian source versions they were built from. The CMake options go to both.
build_image_libraries() {
    local prefix=$1 label=$2
    shift 2
    enable_source_packages
    local work
    work=$(mktemp -d)
    (
        cd "$work"
        fetch_source libpng1.6
        fetch_source libjpeg-turbo
        local common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@")

        echo "Building libpng $label"
        cmake -S libpng1.6-*/ -B png-build "${common[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
              -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF -DSKIP_INSTALL_PROGRAMS=ON > png.log 2>&1 || { cat png.log; exit 1; }
        cmake --build png-build --target install -j "$jobs" > png.log 2>&1 || { cat png.log; exit 1; }

        echo "Building libjpeg-turbo $label"
        cmake -S libjpeg-turbo-*/ -B jpeg-build "${common[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
              -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF > jpeg.log 2>&1 || { cat jpeg.log; exit 1; }
        cmake --build jpeg-build --target install -j "$jobs" > jpeg.log 2>&1 || { cat jpeg.log; exit 1; }
        cp libjpeg-turbo-*/jpegint.h "$prefix/include/"
        ls -1 ./*.dsc | sed 's|^\./||; s|\.dsc$||' > "$prefix/sources"
    )
    rm -rf "$work"
}
