#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Standalone app on JACK: starts a JACK server with the dummy driver under
# a name of its own (never the default server, which the machine may run),
# starts the app on a private X display with no saved settings, and checks
# that the app opened on JACK by itself: its client registers its input and
# output ports, and a tone played into its inputs comes back from its outputs.
# Everything it started is stopped again.
#
# usage: standalone_jack_test.sh STANDALONE_APP KELVO_JACK_PROBE
set -euo pipefail

app=${1:?usage: standalone_jack_test.sh STANDALONE_APP KELVO_JACK_PROBE}
probe=${2:?usage: standalone_jack_test.sh STANDALONE_APP KELVO_JACK_PROBE}
client="Kelvo Engine"

source "$(dirname "$0")/../support/xsession.sh"

fail() { echo "standalone_jack_test: $*" >&2; exit 1; }

for tool in jackd jack_lsp Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || fail "$tool missing (run scripts/install-deps.sh)"
done

session_scratch standalone_jack_test

# Every JACK client below, the app's included, finds this server by its name;
# none may start a server of its own.
export JACK_DEFAULT_SERVER="kelvo-test-$$-$RANDOM"
export JACK_NO_START_SERVER=1
export JACK_NO_AUDIO_RESERVATION=1

# The app's settings live under HOME: a fresh HOME is a first start. The app
# mutes its input by default against feedback through a microphone; the
# tone has to reach the plug-in, so the one setting given unmutes it.
export HOME="$work/home"
mkdir -p "$HOME/.config"
cat >"$HOME/.config/$client.settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
XML

# An ALSA device the app could open as well, as on a machine with a sound
# card: the app has to prefer the running JACK server, not fall back on it.
cat >"$HOME/.asoundrc" <<'ALSA'
pcm.!default {
    type null
}
ALSA

# Without real-time scheduling, which a test machine may not grant, and with
# a client time-out generous enough for a busy machine.
session_start "$work/jackd.log" jackd --no-realtime --timeout 5000 --name "$JACK_DEFAULT_SERVER" \
    -d dummy -r 48000 -p 256 -C 2 -P 2
jackd_pid=$session_last_pid
server_up() { kill -0 "$jackd_pid" 2>/dev/null && timeout 10 jack_lsp >/dev/null 2>&1; }
eventually server_up || fail "the JACK server did not start: $(cat "$work/jackd.log")"

start_x
session_start "$work/app.log" "$app"
eventually find_app_window || fail "no Kelvo Engine window appeared: $(cat "$work/app.log")"

app_ports() { timeout 10 jack_lsp 2>/dev/null | grep "^$client:" || true; }
ports_registered() { [ -n "$(app_ports)" ]; }
eventually ports_registered || fail "the app registered no JACK ports; the server has: $(timeout 10 jack_lsp 2>&1)"

echo "the app's JACK ports:"
app_ports
inputs=$(timeout 10 jack_lsp -p 2>/dev/null | grep -A1 "^$client:" | grep -c "properties: input" || true)
outputs=$(timeout 10 jack_lsp -p 2>/dev/null | grep -A1 "^$client:" | grep -c "properties: output" || true)
[ "$inputs" -eq 2 ] && [ "$outputs" -eq 2 ] || fail "expected 2 input and 2 output ports, got $inputs and $outputs"

timeout 60 "$probe" "$client" 30 || fail "no sound came back through the app (probe exit $?)"
kill -0 "$jackd_pid" 2>/dev/null || fail "the JACK server died: $(cat "$work/jackd.log")"

echo "standalone on JACK passed"
