# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the measuring scripts: a process's CPU time as a share of one
# core. The script defines `fail MESSAGE...` and sets `app_pid` and `seconds`.

ticks_per_second=$(getconf CLK_TCK)

# CPU time of every thread of the app so far, in clock ticks (user + system).
# The name in parentheses may hold spaces: the fields are counted after it.
cpu_ticks() {
    kill -0 "$app_pid" 2>/dev/null || fail "the app exited: $(cat "$work/app.log")"
    sed 's/.*) //' "/proc/$app_pid/stat" | awk '{ print $12 + $13 }'
}

# measure LABEL: CPU time over the next `seconds` as a percentage of one core.
measure() {
    local before after start end
    before=$(cpu_ticks)
    start=$(date +%s.%N)
    sleep "$seconds"
    after=$(cpu_ticks)
    end=$(date +%s.%N)
    awk -v label="$1" -v t="$((after - before))" -v hz="$ticks_per_second" -v s="$start" -v e="$end" \
        'BEGIN { printf "%-13s %5.1f %% of one core\n", label ":", 100 * t / hz / (e - s) }'
}
