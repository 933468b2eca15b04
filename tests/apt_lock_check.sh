#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/apt.sh's apt_get, against a fake apt-get on the PATH and a lock file
# of the test's own in place of the package manager's: with the lock free it
# runs apt-get at once, silently, with dpkg's own lock wait set; with the lock
# held it says that it waits and who holds the lock, and runs apt-get only
# once the holder is gone; held past the time-out, it gives up with one line
# and never runs apt-get.
#
# usage: apt_lock_check.sh REPO
set -euo pipefail
repo=${1:?usage: apt_lock_check.sh REPO}

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-apt.XXXXXX")
holder=
cleanup() {
    [ -n "$holder" ] && kill "$holder" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT

source "$repo/scripts/apt.sh"
apt_sudo=()
apt_lock_timeout=300
apt_lock_files=("$work/lock")
apt_lock_poll_seconds=1
touch "$work/lock"

# The fake apt-get logs its arguments, and whether the lock's holder was
# still running when it was called.
mkdir "$work/bin"
cat > "$work/bin/apt-get" << 'FAKE'
#!/bin/sh
echo "$*" >> "$FAKE_APT_LOG"
if [ -n "$HOLDER_PID" ] && kill -0 "$HOLDER_PID" 2> /dev/null; then echo "called while the lock was held" >> "$FAKE_APT_LOG"; fi
FAKE
chmod +x "$work/bin/apt-get"
export PATH="$work/bin:$PATH" FAKE_APT_LOG=$work/apt.log HOLDER_PID=

failures=0
check() {
    if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}

# hold_lock SECONDS: another process takes the lock and keeps it as long;
# returns once it has it. One process holds it, as dpkg does, so that the
# lock names it and stopping it stops all.
hold_lock() {
    perl -e 'use Fcntl ":flock"; open(my $f, ">>", $ARGV[0]) or die; flock($f, LOCK_EX) or die; sleep $ARGV[1]' \
        "$work/lock" "$1" &
    holder=$!
    HOLDER_PID=$holder
    local tries=0
    until [ -n "$(apt_lock_holder)" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || { echo "FAIL: the test could not take its lock"; exit 1; }
        sleep 0.1
    done
}

apt_get install -y some-package 2> "$work/err"
check "with the lock free apt-get runs with dpkg's lock wait" \
    'grep -qx -- "-o DPkg::Lock::Timeout=300 install -y some-package" "$work/apt.log"'
check "and nothing is said" '[ ! -s "$work/err" ]'

: > "$work/apt.log"
hold_lock 3
apt_get update -qq 2> "$work/err"
check "with the lock held it says it waits, and for whom" \
    'grep -q "^Waiting for the package manager: perl (process $HOLDER_PID) is using it" "$work/err"'
check "apt-get runs once the holder is gone" \
    'grep -qx -- "-o DPkg::Lock::Timeout=300 update -qq" "$work/apt.log" && ! grep -q "called while" "$work/apt.log"'
wait "$holder" || true

: > "$work/apt.log"
hold_lock 60
status=0
apt_lock_timeout=2 apt_get install -y some-package 2> "$work/err" || status=$?
check "held past the time-out it gives up" '[ "$status" -ne 0 ]'
check "with one line naming the holder" \
    '[ "$(grep -vc "^Waiting" "$work/err")" -eq 1 ] && grep -q "perl (process $HOLDER_PID) still holds" "$work/err"'
check "and apt-get never runs" '[ ! -s "$work/apt.log" ]'

echo "$failures failed"
[ "$failures" -eq 0 ]
