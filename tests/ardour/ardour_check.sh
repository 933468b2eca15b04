#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The LV2 in Ardour, headless (ardour7-lua on Ardour's dummy audio backend):
# kelvo_in_ardour.lua makes a session with the plug-in, sets a value, loads a
# preset and plays an automation lane, then opens the session again. Ardour
# finds the built bundle beside the system's LV2 vocabularies, and keeps its
# settings in a scratch HOME.
set -euo pipefail
bundle=$1
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-ardour.XXXXXX")
finish() {
    local status=$?
    if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "ardour check: files kept in $work" >&2; fi
}
trap finish EXIT
trap 'exit 1' INT TERM

mkdir -p "$work/lv2" "$work/home"
ln -s "$bundle" "$work/lv2/"

run() {
    # Ardour's own chatter about MIDI ports and its audition synth is noise here.
    HOME=$work/home LV2_PATH=$work/lv2:/usr/lib/lv2 KELVO_SESSION=$work/session \
        timeout 120 ardour7-lua "$here/kelvo_in_ardour.lua" 2>&1 |
        grep -vE '^(MIDI Clock|MTC) in new MIDI buffer|Reasonable Synth|^Butler drops|direct dispatch of call slot'
}

run
run
