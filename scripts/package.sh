#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Kelvo Engine to be handed out, in build-package/
# (KELVO_PACKAGE_BUILD_DIR), with the C++ runtime and the image and audio
# libraries linked in statically so that the binaries load on other
# distributions (KELVO_PORTABLE_LINUX), and writes to dist/ (KELVO_DIST_DIR):
#
#   kelvo-engine_<version>_amd64.deb              for Debian and Ubuntu
#   kelvo-engine-<version>-linux-x86_64.tar.gz    for any distribution, with
#                                                 install.sh and uninstall.sh
#
# Both hold the same files: the VST3 and LV2 bundles, the factory .vstpreset
# files, the Standalone app as kelvo-engine with its menu entry and icons,
# kelvo-render, their manual pages and the machine-readable copyright. The
# version is the project's own, from CMakeLists.txt. Ends with each binary's
# newest glibc symbol version and linked libraries.
set -euo pipefail
source "$(dirname "$0")/common.sh"

package_build=${KELVO_PACKAGE_BUILD_DIR:-$repo/build-package}
dist=${KELVO_DIST_DIR:-$repo/dist}
packaging=$repo/packaging/linux

"$repo/scripts/install-deps.sh"
source "$repo/scripts/portable-deps.sh"

find_ccache
cmake -S "$repo" -B "$package_build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${compiler_launchers[@]}" \
    -DKELVO_PORTABLE_LINUX=ON -DKELVO_PORTABLE_DEPS="$portable_deps" -DKELVO_BUILD_TESTS=OFF > /dev/null
cmake --build "$package_build" -j "$jobs" --target \
    KelvoEngine_VST3 KelvoEngine_LV2 KelvoEngine_Standalone kelvo_presets kelvo-render kelvo-snapshot

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$package_build/CMakeCache.txt")
[ -n "$version" ] || { echo "package: no project version in $package_build/CMakeCache.txt" >&2; exit 1; }
# Every file carries the date of the last commit, not of the build.
epoch=$(git -C "$repo" log -1 --format=%ct 2> /dev/null || date +%s)
export SOURCE_DATE_EPOCH=$epoch

artefacts=$package_build/KelvoEngine_artefacts/Release
stage=$package_build/stage
usr=$stage/usr
rm -rf "$stage"

# The tree both packages hold, as the .deb installs it.
mkdir -p "$usr/lib/vst3" "$usr/lib/lv2" "$usr/bin"
cp -R "$artefacts/VST3/Kelvo Engine.vst3" "$usr/lib/vst3/"
cp -R "$artefacts/LV2/Kelvo Engine.lv2" "$usr/lib/lv2/"
presets="$usr/share/vst3/presets/Quorvel Audio/Kelvo Engine"
mkdir -p "$presets"
cp "$package_build/presets/VST3/"*.vstpreset "$presets/"
cp "$artefacts/Standalone/Kelvo Engine" "$usr/bin/kelvo-engine"
cp "$package_build/bin/kelvo-render" "$usr/bin/"

install -D -m 644 "$packaging/kelvo-engine.desktop" "$usr/share/applications/kelvo-engine.desktop"
for size in 16 22 24 32 48 64 128 256 512; do
    icon=$usr/share/icons/hicolor/${size}x$size/apps/kelvo-engine.png
    mkdir -p "$(dirname "$icon")"
    "$package_build/bin/kelvo-snapshot" "$icon" --icon "$size"
done

release_date=$(date -R -u -d "@$epoch")
fill_in() { sed -e "s/@VERSION@/$version/g" -e "s/@DATE@/$release_date/g" "$1"; }
mkdir -p "$usr/share/man/man1" "$usr/share/doc/kelvo-engine"
for page in kelvo-engine kelvo-render; do
    fill_in "$packaging/$page.1" | gzip -9n > "$usr/share/man/man1/$page.1.gz"
done
cp "$packaging/copyright" "$usr/share/doc/kelvo-engine/copyright"
fill_in "$packaging/changelog" | gzip -9n > "$usr/share/doc/kelvo-engine/changelog.gz"

# Symbol tables and build notes are of no use to a user; the plug-ins, which
# hosts load rather than run, are plain files.
binaries=("$usr/bin/kelvo-engine" "$usr/bin/kelvo-render"
          "$usr/lib/vst3/Kelvo Engine.vst3/Contents/x86_64-linux/Kelvo Engine.so"
          "$usr/lib/lv2/Kelvo Engine.lv2/libKelvo Engine.so")
strip --strip-unneeded --remove-section=.comment --remove-section=.note "${binaries[@]}"
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
chmod 755 "$usr/bin/"*

# The .deb: the tree, and a control file whose Depends dpkg-shlibdeps reads
# from the binaries; put together in debian/kelvo-engine, where
# dpkg-shlibdeps expects a package.
debian=$package_build/debian
deb_root=$debian/kelvo-engine
rm -rf "$debian"
mkdir -p "$debian"
printf 'Source: kelvo-engine\n\nPackage: kelvo-engine\nArchitecture: amd64\n' > "$debian/control"
cp -a "$stage" "$deb_root"
mkdir -p "$deb_root/DEBIAN"
depends=$(cd "$package_build" && dpkg-shlibdeps -O "${binaries[@]/#$stage/-edebian/kelvo-engine}" | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "package: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

cat > "$deb_root/DEBIAN/control" << EOF
Package: kelvo-engine
Version: $version
Architecture: amd64
Maintainer: Quorvel Audio <support@quorvel.audio>
Installed-Size: $(du -sk "$deb_root/usr" | cut -f 1)
Depends: $depends
Section: sound
Priority: optional
Homepage: https://quorvel.audio
Description: low-end impact and tone shaper: VST3, LV2 and standalone app
 Kelvo Engine shapes the low end of kicks, basses and drum buses. A crossover
 splits off the low band, a transient detector tells attack from sustain, and
 the low band's gain slides between an impact gain for attacks and a tone
 gain for the body.
 .
 This package holds the VST3 and LV2 plug-ins with six factory presets, the
 standalone app kelvo-engine, which plays through ALSA or JACK, and
 kelvo-render, which runs audio files through the plug-in offline.
EOF
(cd "$deb_root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) > "$deb_root/DEBIAN/md5sums"
chmod 644 "$deb_root/DEBIAN/control" "$deb_root/DEBIAN/md5sums"
find "$deb_root" -exec touch -h -d "@$epoch" {} +

mkdir -p "$dist"
deb=$dist/kelvo-engine_${version}_amd64.deb
dpkg-deb --root-owner-group -Zxz --build "$deb_root" "$deb" > /dev/null

# The tarball: the same tree as a prefix (bin/, lib/, share/) with the scripts
# that install it.
name=kelvo-engine-$version-linux-x86_64
tarball_root=$package_build/tarball
rm -rf "$tarball_root"
mkdir -p "$tarball_root/$name"
cp -a "$usr/." "$tarball_root/$name/"
install -m 755 "$packaging/install.sh" "$packaging/uninstall.sh" "$tarball_root/$name/"
find "$tarball_root" -exec touch -h -d "@$epoch" {} +
tarball=$dist/$name.tar.gz
tar --sort=name --owner=0 --group=0 --numeric-owner -C "$tarball_root" -cf - "$name" | gzip -9n > "$tarball"

echo
echo "Debian package: $deb"
echo "Tarball:        $tarball"
echo "Depends:        $depends"
echo
"$repo/scripts/linked-libraries.sh" "${binaries[@]}" |
    awk -F '\t' -v root="$usr/" '{ sub(root, "/usr/", $1); printf "%s\n    needs %s; links %s\n", $1, $2, $3 }'
