#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# kelvo-snapshot's command line: good requests write a 520 x 540 PNG (times
# --scale, or the app icon at the size asked for), bad ones fail with one line
# on stderr and no file. Audio run through the processor shows in the
# activity display's two cards and nowhere else.
#
# usage: snapshot_cli_test.sh KELVO_SNAPSHOT
set -euo pipefail

snapshot=${1:?usage: snapshot_cli_test.sh KELVO_SNAPSHOT}
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-snapshot.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" # the processor ensures its preset folder there
mkdir -p "$HOME"

failures=0
check() { echo "$1"; [ "$2" = ok ] || failures=$((failures + 1)); }

pixel() { convert "$1" -alpha off -format "%[hex:p{$2,$3}]" info:; }

# sized "W x H" ARGS...: a PNG of that size, kept as last.png
sized() {
    local size=$1
    shift
    rm -f "$work/out.png"
    if timeout 60 "$snapshot" "$work/out.png" "$@" 2>"$work/err" \
        && [ "$(identify -format '%w x %h' "$work/out.png" 2>/dev/null)" = "$size" ] && [ ! -s "$work/err" ]; then
        check "ok: $*" ok
        mv "$work/out.png" "$work/last.png"
    else
        check "FAIL: $* gave no $size PNG: $(cat "$work/err")" fail
    fi
}

good() { sized "520 x 540" "$@"; }

# bad EXPECTED_MESSAGE_PART ARGS...
bad() {
    local expected=$1
    shift
    rm -f "$work/out.png"
    local status=0
    timeout 60 "$snapshot" "$@" 2>"$work/err" || status=$?
    if [ "$status" -ne 0 ] && [ "$status" -ne 124 ] && [ "$(wc -l <"$work/err")" -eq 1 ] \
        && grep -q "^kelvo-snapshot: .*$expected" "$work/err" && [ ! -e "$work/out.png" ]; then
        check "ok: $* -> $(cat "$work/err")" ok
    else
        check "FAIL: $* (exit $status): $(cat "$work/err")" fail
    fi
}

good
cp "$work/last.png" "$work/default.png"

# The overlay's panel covers (260, 310); the TONE button's left edge is at
# (237, 135), tinted when audition is Tone.
good --overlay
[ "$(pixel "$work/last.png" 260 310)" = "162430" ] && check "ok: the overlay is shown" ok || check "FAIL: no overlay" fail
good --set audition=Tone --set inputGain=-3.5 --set range=250
[ "$(pixel "$work/last.png" 237 135)" != "$(pixel "$work/default.png" 237 135)" ] \
    && check "ok: the settings are applied" ok || check "FAIL: --set made no difference" fail
good --set oversampling=4x --set mix=37.5 --overlay
sized "1040 x 1080" --scale 2
sized "780 x 810" --scale 1.5 --overlay
[ "$(pixel "$work/last.png" 390 465)" = "162430" ] && check "ok: the overlay scales with the picture" ok \
    || check "FAIL: no overlay panel at 150 %" fail
good --scale 1

# icon SIZE: a SIZE x SIZE PNG, transparent at its corners, with the logo's
# bars in the logo colour on a few percent of it.
icon() {
    rm -f "$work/icon.png"
    local share
    if timeout 60 "$snapshot" "$work/icon.png" --icon "$1" 2>"$work/err" && [ ! -s "$work/err" ] \
        && [ "$(identify -format '%w x %h' "$work/icon.png" 2>/dev/null)" = "$1 x $1" ] \
        && [ "$(convert "$work/icon.png" -format '%[fx:p{0,0}.a]' info:)" = 0 ]; then
        share=$(convert "$work/icon.png" -alpha off -fuzz 2% -fill black +opaque '#4A6A82' \
            -fill white -opaque '#4A6A82' -format '%[fx:round(100 * mean)]' info:)
        if [ "$share" -ge 3 ] && [ "$share" -le 20 ]; then
            check "ok: --icon $1, logo on $share %" ok
        else
            check "FAIL: --icon $1 shows the logo colour on $share % of the icon" fail
        fi
    else
        check "FAIL: --icon $1 gave no $1 x $1 icon: $(cat "$work/err")" fail
    fi
}

icon 48
icon 256

# The activity display's cards, and everything else with both painted over.
trace_card="172x64+14+206"
meter_card="172x64+334+206"
# differs_in A B GEOMETRY: the two pictures differ within the area.
differs_in() {
    convert "$1" -crop "$3" +repage "$work/a.png" && convert "$2" -crop "$3" +repage "$work/b.png" \
        && [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" != 0 ]
}
# same_outside_cards A B: the two pictures are the same with both cards painted over.
same_outside_cards() {
    local masked=(-fill black -draw "rectangle 14,206 185,269" -draw "rectangle 334,206 505,269")
    convert "$1" "${masked[@]}" "$work/a.png" && convert "$2" "${masked[@]}" "$work/b.png" \
        && [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" = 0 ]
}

good --activity-demo
{ differs_in "$work/last.png" "$work/default.png" "$trace_card" && differs_in "$work/last.png" "$work/default.png" "$meter_card" \
    && same_outside_cards "$work/last.png" "$work/default.png"; } \
    && check "ok: the demo shows in the display and nowhere else" ok || check "FAIL: the demo's activity does not show as it should" fail

# wav CHANNELS FILE: half a second of full-scale noise, 16-bit PCM at 48 kHz.
le() { local i; for ((i = 0; i < $2; i++)); do printf '\\x%02x' $((($1 >> (8 * i)) & 255)); done; }
wav() {
    local channels=$1 bytes=$((48000 * $1))
    { printf "RIFF$(le $((36 + bytes)) 4)WAVEfmt $(le 16 4)$(le 1 2)$(le "$channels" 2)$(le 48000 4)"
      printf "$(le $((96000 * channels)) 4)$(le $((2 * channels)) 2)$(le 16 2)data$(le "$bytes" 4)"
      head -c "$bytes" /dev/urandom; } >"$2"
}
wav 1 "$work/mono.wav"
wav 3 "$work/three.wav"
echo "not audio" >"$work/text.wav"

good --activity "$work/mono.wav" --set impact=60
differs_in "$work/last.png" "$work/default.png" "$meter_card" \
    && check "ok: a file's levels show" ok || check "FAIL: the file's levels do not show" fail

bad "no output file" 
bad "no output file" --overlay
bad "unknown option '--bogus'" "$work/out.png" --bogus
bad "more than one output file" "$work/out.png" "$work/other.png"
bad "needs ID=VALUE" "$work/out.png" --set
bad "expected ID=VALUE" "$work/out.png" --set mix
bad "unknown parameter 'loudness'" "$work/out.png" --set loudness=3
bad "out of range" "$work/out.png" --set mix=101
bad "needs a number" "$work/out.png" --set inputGain=loud
bad "must be one of Full, Impact, Tone, Delta" "$work/out.png" --set audition=Solo
bad "cannot write" "$work/missing/folder/out.png"
bad "no such file" "$work/out.png" --activity "$work/missing.wav"
bad "not a WAV, AIFF, FLAC or Ogg file" "$work/out.png" --activity "$work/text.wav"
bad "takes mono or stereo" "$work/out.png" --activity "$work/three.wav"
bad "--activity needs an audio file" "$work/out.png" --activity
bad "only one of --activity and --activity-demo" "$work/out.png" --activity-demo --activity "$work/mono.wav"
bad "cannot write" "$work/missing/folder/out.png" --icon 32
bad "needs a size in pixels from 16 to 1024" "$work/out.png" --icon
bad "needs a size in pixels from 16 to 1024" "$work/out.png" --icon 8
bad "needs a size in pixels from 16 to 1024" "$work/out.png" --icon 32px
bad "no --set, --overlay, --scale or --activity with it" "$work/out.png" --icon 32 --overlay
bad "no --set, --overlay, --scale or --activity with it" "$work/out.png" --set mix=50 --icon 32
bad "no --set, --overlay, --scale or --activity with it" "$work/out.png" --icon 32 --scale 2
bad "no --set, --overlay, --scale or --activity with it" "$work/out.png" --icon 32 --activity-demo
bad "--scale needs a number" "$work/out.png" --scale
bad "--scale needs a number" "$work/out.png" --scale 0
bad "--scale needs a number" "$work/out.png" --scale -2
bad "--scale needs a number" "$work/out.png" --scale big
bad "--scale needs a number" "$work/out.png" --scale 5

echo "$failures failed"
[ "$failures" -eq 0 ]
