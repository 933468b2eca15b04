#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The .deb unpacked into a scratch root, as dpkg would install it: the host
# tests load its VST3 and LV2 bundles and apply its .vstpreset files from
# there, and its kelvo-render renders and reads back FLAC and draws its PNG
# plot with the libraries linked into it. With a copy of the root whose
# plug-in binaries are gone every host test fails, which shows they all
# loaded the unpacked bundles and none the build's.
#
# usage: deb_check.sh DIST VERSION HOST_TESTS
set -euo pipefail
source "$(dirname "$0")/packages.sh"
host_tests=${3:?usage: deb_check.sh DIST VERSION HOST_TESTS}

root=$work/root
dpkg-deb -x "$deb" "$root"

# host_tests_from ROOT LOG
host_tests_from() {
    run_host_tests "$host_tests" "$1/usr/lib/vst3/Kelvo Engine.vst3" "$1/usr/lib/lv2/Kelvo Engine.lv2" \
        "$1/usr/share/vst3/presets/Quorvel Audio/Kelvo Engine" "$2"
}

if host_tests_from "$root" "$work/host.log"; then
    pass "the host tests pass with the unpacked VST3, LV2 and presets: $(grep -o '[0-9]* tests\? from .* ran' "$work/host.log")"
else
    fail "the host tests fail with the unpacked bundles:"
    tail -n 40 "$work/host.log"
fi

cp -a "$root" "$work/broken"
rm "$work/broken/usr/lib/vst3/Kelvo Engine.vst3/Contents/x86_64-linux/Kelvo Engine.so" \
   "$work/broken/usr/lib/lv2/Kelvo Engine.lv2/libKelvo Engine.so"
host_tests_from "$work/broken" "$work/broken.log" || true
ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran.*/\1/p' "$work/host.log")
failed=$(grep -c '^\[  FAILED  \] .*([0-9]* ms)$' "$work/broken.log" || true)
if [ -n "$ran" ] && [ "$failed" -eq "$ran" ]; then
    pass "without the unpacked plug-in binaries every one of the $ran host tests fails"
else
    fail "without the unpacked plug-in binaries $failed of ${ran:-?} host tests fail: some load other bundles"
fi

render=$root/usr/bin/kelvo-render
check "the packaged kelvo-render renders the demo to FLAC with a PNG plot" \
    "$render" --demo "$work/demo.flac" --set impact=60 --plot "$work/demo.png"
check "it reads the FLAC back" "$render" "$work/demo.flac" "$work/again.wav"
check "the plot is a PNG" bash -c "[ \"\$(identify -format %m '$work/demo.png')\" = PNG ]"
check "it lists the six factory presets" bash -c "[ \"\$('$render' --list-presets | wc -l)\" -eq 6 ]"

finish
