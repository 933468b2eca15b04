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
source "$(dirname "$0")/../support/jack.sh"

fail() { echo "standalone_jack_test: $*" >&2; exit 1; }

for tool in jackd jack_lsp Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || fail "$tool missing (run scripts/install-deps.sh)"
done

session_scratch standalone_jack_test

# The app's settings live under HOME: a fresh one is a first start.
app_home_hearing_input "$client"

# An ALSA device the app could open as well, as on a machine with a sound
# card: the app has to prefer the running JACK server, not fall back on it.
cat >"$HOME/.asoundrc" <<'ALSA'
pcm.!default {
    type null
}
ALSA

start_jack kelvo-test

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
