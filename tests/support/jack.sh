# SPDX-License-Identifier: GPL-3.0-or-later
# A JACK server of a script's own, and the Standalone app's settings for
# playing through it. Sourced after xsession.sh, which the server's process
# joins: stopped with the session. The script sets `work` and defines
# `fail MESSAGE...` before calling these.

# start_jack PREFIX: jackd with the dummy driver under the name
# PREFIX-PID-RANDOM, never the default server, which the machine may run.
# Every JACK client started after it, the app's included, finds this server
# by its name; none may start a server of its own. Without real-time
# scheduling, which a test machine may not grant, and with a client time-out
# generous enough for a busy machine. Its process id is in jackd_pid.
start_jack() {
    export JACK_DEFAULT_SERVER="$1-$$-$RANDOM"
    export JACK_NO_START_SERVER=1
    export JACK_NO_AUDIO_RESERVATION=1
    session_start "$work/jackd.log" jackd --no-realtime --timeout 5000 --name "$JACK_DEFAULT_SERVER" \
        -d dummy -r 48000 -p 256 -C 2 -P 2
    jackd_pid=$session_last_pid
    eventually jack_server_up || fail "the JACK server did not start: $(cat "$work/jackd.log")"
}

jack_server_up() { kill -0 "$jackd_pid" 2>/dev/null && timeout 10 jack_lsp >/dev/null 2>&1; }

# app_home_hearing_input CLIENT: a fresh HOME in `work`, as on a first start,
# with one setting: the app mutes its input by default against feedback
# through a microphone, and what plays into it has to reach the plug-in.
app_home_hearing_input() {
    export HOME="$work/home"
    mkdir -p "$HOME/.config"
    cat >"$HOME/.config/$1.settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
XML
}
