#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The editor in a real window: starts the Standalone app on a private Xvfb
# display with openbox, checks that the window's editor area matches
# kelvo-snapshot's image of the same state, hovers and clicks the gear with
# xdotool, and checks that the settings overlay appears.
#
# usage: window_test.sh STANDALONE_APP KELVO_SNAPSHOT
set -euo pipefail

app=${1:?usage: window_test.sh STANDALONE_APP KELVO_SNAPSHOT}
snapshot=${2:?usage: window_test.sh STANDALONE_APP KELVO_SNAPSHOT}

editor_w=520
editor_h=540
# Pixels allowed to differ beyond a small colour tolerance: the window's
# background shows through the editor's rounded corners.
max_differing=300

for tool in Xvfb openbox xdotool import convert compare; do
    command -v "$tool" >/dev/null || { echo "window_test: $tool missing (run scripts/install-deps.sh)" >&2; exit 1; }
done

source "$(dirname "$0")/../support/xsession.sh"
x_screen=1920x1200x24 # room for the window at 150 %

session_scratch window_test

fail() { echo "window_test: $*" >&2; exit 1; }

# No single X client may stall the test: each gets a time limit.
for tool in xdotool import convert compare; do
    eval "$tool() { timeout 20 '$(type -P "$tool")' \"\$@\"; }"
done

# The app reads and writes its settings under HOME; keep them private.
export HOME="$work/home"
mkdir -p "$HOME"

# The window appears and paints in its own time: checks retry with `eventually`.
start_x
session_start "$work/app.log" "$app"
eventually find_app_window || fail "no Kelvo Engine window appeared"

# Keep the pointer away from the window while taking the reference picture.
xdotool mousemove 0 0

# The editor fills the bottom of the window's client area, inside the frame
# JUCE draws around it; above it sit the title bar and, without an audio
# input, a notice that input is muted.
eval "$(xdotool getwindowgeometry --shell "$window")"
border=$(((WIDTH - editor_w) / 2))
editor_x=$border
editor_y=$((HEIGHT - editor_h - border))
[ "$editor_y" -ge 0 ] || fail "window ${WIDTH}x${HEIGHT} is too small for the editor"

# capture NAME: the editor area of the window as NAME.png
capture() {
    import -window "$window" "$work/$1-window.png" \
        && convert "$work/$1-window.png" -crop "${editor_w}x${editor_h}+${editor_x}+${editor_y}" +repage "$work/$1.png"
}

# differing NAME REFERENCE: pixels of NAME.png that differ from the reference
# painted over it (so the reference's transparent corners show NAME.png).
differing() {
    convert "$work/$1.png" "$work/$2.png" -composite "$work/$1-expected.png"
    compare -metric AE -fuzz 3% "$work/$1.png" "$work/$1-expected.png" null: 2>&1 || true
}

matches() {
    capture "$1" || return 1
    local count
    count=$(differing "$1" "$2")
    echo "$1: $count pixels differ from $2" >"$work/$1.result"
    [ "$count" -le "$max_differing" ] 2>/dev/null
}

pixel() { convert "$work/$1.png" -format "%[hex:p{$2,$3}]" info:; }

timeout 60 "$snapshot" "$work/reference.png" || fail "kelvo-snapshot failed"
timeout 60 "$snapshot" "$work/reference-overlay.png" --overlay || fail "kelvo-snapshot --overlay failed"

eventually matches plain reference || fail "the window does not match the snapshot: $(cat "$work/plain.result")"
cat "$work/plain.result"

# The gear at (478, 9, 22, 22) brightens under the mouse: a tooth at (496, 19).
xdotool mousemove $((X + editor_x + 489)) $((Y + editor_y + 20))
gear_hovered() { capture hovered && [ "$(pixel hovered 496 19)" = "7A9AB0" ]; }
eventually gear_hovered || fail "the gear did not light up under the mouse (tooth is #$(pixel hovered 496 19))"
echo "gear lit under the mouse"

xdotool click 1
eventually matches overlay reference-overlay || fail "no settings overlay after clicking the gear: $(cat "$work/overlay.result")"
cat "$work/overlay.result"
[ "$(pixel overlay 260 310)" = "162430" ] || fail "the overlay's panel is not where it belongs"

# The keyboard. The mouse closes the settings with their close button at
# (390, 138, 22, 22): no control has focus, and no ring shows.
xdotool mousemove $((X + editor_x + 401)) $((Y + editor_y + 149)) click 1
xdotool mousemove 0 0
eventually matches closed reference || fail "closing the settings left the window changed: $(cat "$work/closed.result")"
# A click on the window's background gives the window the keyboard, still
# without a ring; Tab then lands on RESET at (416, 8, 48, 24), ringed 3
# pixels out: x = 413.
xdotool mousemove $((X + editor_x + 300)) $((Y + editor_y + 60)) click 1
xdotool mousemove 0 0
eventually matches clicked reference || fail "a click on the background changed the window: $(cat "$work/clicked.result")"
# Keys go where X has its focus: make sure it is on the app before typing.
xdotool windowfocus --sync "$window"
xdotool key Tab
ringed() { capture "$1" && [ "$(pixel "$1" 413 20)" != "$(pixel plain 413 20)" ]; }
eventually ringed tabbed || fail "Tab brought no focus ring to RESET"
# On to the gear, Return opens the settings, Escape closes them again.
xdotool key Tab Return
settings_open() { capture keyed && [ "$(pixel keyed 260 310)" = "162430" ]; }
eventually settings_open || fail "Return on the gear did not open the settings"
xdotool key Escape
settings_closed() { capture escaped && [ "$(pixel escaped 260 310)" != "162430" ]; }
eventually settings_closed || fail "Escape did not close the settings"
# From the gear, Tab reaches IN at (20, 106, 62, 62); Up moves it a step,
# and its read-out below it changes.
xdotool key Tab Up
readout_changed() {
    capture stepped || return 1
    convert "$work/stepped.png" -crop 70x24+16+170 +repage "$work/stepped-readout.png"
    convert "$work/plain.png" -crop 70x24+16+170 +repage "$work/plain-readout.png"
    [ "$(compare -metric AE "$work/stepped-readout.png" "$work/plain-readout.png" null: 2>&1 || true)" -gt 10 ] 2>/dev/null
}
eventually readout_changed || fail "Up on the focused IN knob did not move it"
echo "keyboard: Tab, Return, Escape and Up do their work"

# The user's UI size: a new window opens at 150 %, 780 x 810, drawn as
# kelvo-snapshot draws it at that scale.
frame_w=$((WIDTH - editor_w))
frame_h=$((HEIGHT - editor_h))
stop_session
start_x
settings="$HOME/.config/QuorvelAudio/Kelvo Engine/UI.settings"
mkdir -p "$(dirname "$settings")"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="uiSize" val="150"/>\n</PROPERTIES>\n' >"$settings"
editor_w=780
editor_h=810
max_differing=$((max_differing * 9 / 4))
session_start "$work/app-150.log" "$app"
eventually find_app_window || fail "no Kelvo Engine window appeared at 150 %"
xdotool mousemove 0 0
timeout 60 "$snapshot" "$work/reference-150.png" --scale 1.5 || fail "kelvo-snapshot --scale 1.5 failed"
window_is_scaled() {
    find_app_window || return 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$((WIDTH - frame_w))x$((HEIGHT - frame_h))" = "${editor_w}x${editor_h}" ]
}
eventually window_is_scaled || eventually window_is_scaled \
    || fail "the window at 150 % is ${WIDTH}x${HEIGHT}, its editor not ${editor_w}x${editor_h}; windows: $(
        for w in $(xdotool search --name 'Kelvo' 2>/dev/null); do echo "$w '$(xdotool getwindowname "$w")' $(xdotool getwindowgeometry "$w" | tail -1)"; done | tr '\n' ';')"
echo "window at 150 %: editor ${editor_w}x${editor_h}"
editor_x=$((frame_w / 2))
editor_y=$((HEIGHT - editor_h - frame_w / 2))
eventually matches scaled reference-150 || fail "the window at 150 % does not match the snapshot: $(cat "$work/scaled.result")"
cat "$work/scaled.result"

echo "window test passed"
