#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tarball's binaries load on other distributions: each links only
# libraries every desktop distribution has under the same soname (no
# libstdc++, libgcc, libpng, libjpeg, zlib or audio codec: those are linked in
# statically), and needs no newer glibc than the plug-ins needed when they
# were linked dynamically on Debian 12. The plug-ins carry no audio codec at
# all; kelvo-render, which reads and writes FLAC and Ogg, shows the probe for
# one works.
#
# usage: binaries_check.sh DIST VERSION LINKED_LIBRARIES_SCRIPT
set -euo pipefail
source "$(dirname "$0")/packages.sh"
linked_libraries=${3:?usage: binaries_check.sh DIST VERSION LINKED_LIBRARIES_SCRIPT}

glibc_ceiling=2.35
system=(libc.so.6 libm.so.6 ld-linux-x86-64.so.2 libfreetype.so.6)

tar -xzf "$tarball" -C "$work"
top=$work/$tarball_name
vst3="$top/lib/vst3/Kelvo Engine.vst3/Contents/x86_64-linux/Kelvo Engine.so"
lv2="$top/lib/lv2/Kelvo Engine.lv2/libKelvo Engine.so"
standalone=$top/bin/kelvo-engine
render=$top/bin/kelvo-render

# check_binary FILE EXTRA_ALLOWED...
check_binary() {
    local file=$1 name glibc needed library unexpected=()
    shift
    name=${file#"$top"/}
    IFS=$'\t' read -r _ glibc needed < <("$linked_libraries" "$file")
    echo "$name: needs $glibc; links $needed"
    for library in $needed; do
        case " ${system[*]} $* " in
            *" $library "*) ;;
            *) unexpected+=("$library") ;;
        esac
    done
    if [ ${#unexpected[@]} -eq 0 ]; then
        pass "$name links only ${system[*]}${*:+ $*}"
    else
        fail "$name links ${unexpected[*]}, which other distributions may lack or name differently"
    fi
    if [ "$(printf '%s\n' "GLIBC_$glibc_ceiling" "$glibc" | sort -V | tail -n 1)" = "GLIBC_$glibc_ceiling" ]; then
        pass "$name needs glibc $glibc_ceiling at most ($glibc)"
    else
        fail "$name needs $glibc, newer than glibc $glibc_ceiling"
    fi
}

check_binary "$vst3"
check_binary "$lv2"
check_binary "$standalone" libasound.so.2
check_binary "$render"

# Texts every FLAC and Vorbis library carries.
codec_strings='FLAC__STREAM_DECODER_|Xiph.Org libVorbis'
carries_codec() { grep -aqE "$codec_strings" "$1"; }
check "kelvo-render carries the FLAC and Vorbis codecs (the probe finds them)" carries_codec "$render"
for plugin in "$vst3" "$lv2"; do
    check "${plugin#"$top"/} carries no audio codec" bash -c "! grep -aqE '$codec_strings' \"\$1\"" _ "$plugin"
done

finish
