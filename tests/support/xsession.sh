# SPDX-License-Identifier: GPL-3.0-or-later
# A private X session for scripts that run the Standalone app: Xvfb on a free
# display with openbox, and every process started through it stopped again,
# newest first, when the script exits. Sourced; the script sets `work` to a
# scratch directory (or calls session_scratch) and defines `fail MESSAGE...`
# before calling these.

session_pids=()

# session_scratch NAME: a scratch directory in `work`, removed when the script
# succeeds and kept, with a line saying where, when it fails; the session is
# stopped either way, also on an interrupt.
session_scratch() {
    session_name=$1
    work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
    trap session_finish EXIT
    trap 'exit 1' INT TERM
}

session_finish() {
    local status=$?
    stop_session
    if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "$session_name: files kept in $work" >&2; fi
}

# stop_session: stops what start_* and session_start began, newest first.
stop_session() {
    local i
    for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
        kill "${session_pids[i]}" 2>/dev/null || true
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "${session_pids[i]}" 2>/dev/null || break
            sleep 0.2
        done
        kill -9 "${session_pids[i]}" 2>/dev/null || true
        wait "${session_pids[i]}" 2>/dev/null || true
    done
    session_pids=()
}

# eventually COMMAND...: retries for up to ten seconds.
eventually() {
    for _ in $(seq 1 40); do
        "$@" && return 0
        sleep 0.25
    done
    return 1
}

# session_start LOG COMMAND...: runs COMMAND in the background, output to LOG,
# and remembers it for stop_session; its process id is in session_last_pid.
session_start() {
    local log=$1
    shift
    "$@" >"$log" 2>&1 &
    session_last_pid=$!
    session_pids+=("$session_last_pid")
}

# start_x: Xvfb on a free display well away from :0, where programs look
# when DISPLAY is unset, then openbox (JUCE installs no X error handler, and a
# bare Xvfb lacks the atoms a window manager sets). Exports DISPLAY. The
# screen is x_screen (WIDTHxHEIGHTxDEPTH), 1024x768x24 unless set.
start_x() {
    local n pid
    for n in $(seq 90 190); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        rm -f "$work/display"
        # Xvfb writes the number once it accepts connections, and exits if
        # another server took the display meanwhile.
        Xvfb ":$n" -displayfd 3 -screen 0 "${x_screen:-1024x768x24}" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
        pid=$!
        for _ in $(seq 1 40); do
            if grep -q '[0-9]' "$work/display" 2>/dev/null; then
                session_pids+=("$pid")
                export DISPLAY=":$n"
                session_start "$work/openbox.log" openbox --startup "touch $work/openbox-ready"
                eventually test -f "$work/openbox-ready" || fail "openbox did not start: $(cat "$work/openbox.log")"
                return 0
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.25
        done
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    fail "Xvfb did not start: $(cat "$work/xvfb.log")"
}

# find_app_window: the Standalone's visible window into `window`.
find_app_window() {
    window=$(timeout 20 xdotool search --onlyvisible --name '^Kelvo Engine$' 2>/dev/null | head -1)
    [ -n "$window" ]
}
