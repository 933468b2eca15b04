#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the open editor costs while audio runs: starts a JACK server with the
# dummy driver under a name of its own (never the default server, which the
# machine may run), the Standalone app on a private Xvfb display with openbox,
# and a metronome of low thumps (jack_metro) playing into the app's inputs,
# and reports the app's CPU time over 20 seconds as a percentage of one core,
# first with the window shown, then with it minimised.
#
# A measurement to read, not a test: nothing asserts on the figures.
#
# usage: scripts/measure-editor-audio.sh [STANDALONE_APP]
#        KELVO_MEASURE_SECONDS sets the length of each measurement (20).
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$repo/tests/support/xsession.sh"
source "$repo/tests/support/jack.sh"

app=${1:-$build_dir/KelvoEngine_artefacts/Release/Standalone/Kelvo Engine}
seconds=${KELVO_MEASURE_SECONDS:-20}
client="Kelvo Engine"

fail() { echo "measure-editor-audio: $*" >&2; exit 1; }

[ -x "$app" ] || fail "no Standalone app at '$app' (build the KelvoEngine_Standalone target)"
for tool in jackd jack_lsp jack_connect jack_metro Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || fail "$tool missing (run scripts/install-deps.sh)"
done

session_scratch measure-editor-audio

# Private settings, the app hearing its input, and a server of its own.
app_home_hearing_input "$client"
start_jack kelvo-measure

start_x
session_start "$work/app.log" "$app"
app_pid=$session_last_pid
eventually find_app_window || fail "no Kelvo Engine window appeared: $(cat "$work/app.log")"

app_inputs() { timeout 10 jack_lsp 2>/dev/null | grep "^$client:in" || true; }
inputs_registered() { [ -n "$(app_inputs)" ]; }
eventually inputs_registered || fail "the app registered no JACK inputs: $(timeout 10 jack_lsp 2>&1)"

# A 55 Hz thump of 120 ms on every beat at 120 BPM: something for the
# plug-in to shape and the display to show.
session_start "$work/metro.log" jack_metro --name kelvo-metro --bpm 120 --frequency 55 --amplitude 0.7 --duration 120
metro_port() { timeout 10 jack_lsp 2>/dev/null | grep "^kelvo-metro:" | head -1; }
metro_up() { [ -n "$(metro_port)" ]; }
eventually metro_up || fail "the metronome did not start: $(cat "$work/metro.log")"
while read -r input; do
    timeout 10 jack_connect "$(metro_port)" "$input" || fail "cannot connect the metronome to $input"
done < <(app_inputs)

xdotool mousemove 0 0
sleep 3 # the first paints and the fonts' loading are not part of the cost

source "$repo/scripts/cpu-usage.sh"

measure "window shown"
xdotool windowminimize --sync "$window" || fail "cannot minimise the window"
sleep 1
measure "minimised"
