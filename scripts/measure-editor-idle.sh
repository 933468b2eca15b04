#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the open editor costs: starts the Standalone app on a private Xvfb
# display with openbox, waits for its window, and reports the process's CPU
# time over 20 seconds as a percentage of one core, first with nothing
# changing, then while xdotool drags the IMPACT knob up and down.
#
# A measurement to read, not a test: nothing asserts on the figures. The app
# gets no audio device (no sound card is needed, and JACK is pointed at a
# server name nobody runs), so the figures are the window's alone.
#
# usage: scripts/measure-editor-idle.sh [STANDALONE_APP]
#        KELVO_MEASURE_SECONDS sets the length of each measurement (20).
#        KELVO_MEASURE_DISPLAY=:N measures on that X display and its window
#        manager instead, for example a desktop whose monitor reports its
#        refresh rate (Xvfb reports none, so JUCE assumes 100 Hz).
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$repo/tests/support/xsession.sh"

app=${1:-$build_dir/KelvoEngine_artefacts/Release/Standalone/Kelvo Engine}
seconds=${KELVO_MEASURE_SECONDS:-20}

fail() { echo "measure-editor-idle: $*" >&2; exit 1; }

[ -x "$app" ] || fail "no Standalone app at '$app' (build the KelvoEngine_Standalone target)"
for tool in Xvfb openbox xdotool; do
    [ -n "${KELVO_MEASURE_DISPLAY:-}" ] && [ "$tool" != xdotool ] && continue
    command -v "$tool" >/dev/null || fail "$tool missing (run scripts/install-deps.sh)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-measure.XXXXXX")
cleanup() {
    stop_session
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# A desktop's X server may only let in who shows the cookie in ~/.Xauthority.
if [ -n "${KELVO_MEASURE_DISPLAY:-}" ] && [ -z "${XAUTHORITY:-}" ] && [ -f "$HOME/.Xauthority" ]; then
    export XAUTHORITY="$HOME/.Xauthority"
fi

# Private settings, and no audio: a JACK server of this name does not exist.
export HOME="$work/home"
mkdir -p "$HOME"
export JACK_DEFAULT_SERVER="kelvo-measure-$$-none"
export JACK_NO_START_SERVER=1

if [ -n "${KELVO_MEASURE_DISPLAY:-}" ]; then
    export DISPLAY=$KELVO_MEASURE_DISPLAY
else
    start_x
fi
session_start "$work/app.log" "$app"
app_pid=$session_last_pid

eventually find_app_window || fail "no Kelvo Engine window appeared: $(cat "$work/app.log")"
xdotool mousemove 0 0
sleep 3 # the first paints and the fonts' loading are not part of the idle cost

source "$repo/scripts/cpu-usage.sh"

measure "idle"

# The editor fills the bottom of the window's client area inside JUCE's frame;
# the IMPACT knob's centre lies at (135, 350) in the editor.
eval "$(xdotool getwindowgeometry --shell "$window")"
border=$(((WIDTH - 520) / 2))
knob_x=$((X + border + 135))
knob_y=$((Y + HEIGHT - 540 - border + 350))

# Drags the knob up and down, a step every 30 ms, until stopped.
drag_knob() {
    xdotool mousemove "$knob_x" "$knob_y" mousedown 1
    while :; do
        xdotool mousemove "$knob_x" $((knob_y - 60))
        sleep 0.03
        xdotool mousemove "$knob_x" "$knob_y"
        sleep 0.03
    done
}
drag_knob >/dev/null 2>&1 &
drag_pid=$!
session_pids+=("$drag_pid")
sleep 1
measure "knob moving"
kill "$drag_pid" 2>/dev/null || true
wait "$drag_pid" 2>/dev/null || true
xdotool mouseup 1 || true
