# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the set-up scripts: apt-get that waits for the package manager,
# installing only what is missing, and Debian's source packages. Sourced.
#
# On a fresh machine the system's own updater often holds the package
# manager's locks for the first minutes. apt-get can wait for dpkg's lock
# (DPkg::Lock::Timeout) but not for the package lists' lock that `apt-get
# update` takes, so apt_get first waits, saying so, while any of them is
# held, for up to KELVO_APT_LOCK_TIMEOUT seconds (300).

apt_lock_timeout=${KELVO_APT_LOCK_TIMEOUT:-300}
apt_lock_poll_seconds=5
apt_lock_files=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
apt_sudo=()
[ "$(id -u)" -eq 0 ] || apt_sudo=(sudo)

# Who holds one of the package manager's locks, as "COMMAND (process PID)";
# nothing when they are all free.
apt_lock_holder() {
    "${apt_sudo[@]}" lslocks --noheadings --raw --output PATH,PID,COMMAND 2>/dev/null |
        awk -v files="${apt_lock_files[*]}" '
            BEGIN { n = split(files, list, " "); for (i = 1; i <= n; i++) lock[list[i]] = 1 }
            $1 in lock { print $3 " (process " $2 ")"; exit }'
}

# Returns once no process holds a lock, or fails after the timeout.
wait_for_apt_lock() {
    local waited=0 holder
    while holder=$(apt_lock_holder) && [ -n "$holder" ]; do
        if [ "$waited" -ge "$apt_lock_timeout" ]; then
            echo "apt: $holder still holds the package manager's lock after ${apt_lock_timeout} s; run this again once it is done" >&2
            return 1
        fi
        if [ $((waited % 30)) -eq 0 ]; then
            echo "Waiting for the package manager: $holder is using it (often the system's automatic updates on a new machine); ${waited} s of up to ${apt_lock_timeout} s" >&2
        fi
        sleep "$apt_lock_poll_seconds"
        waited=$((waited + apt_lock_poll_seconds))
    done
}

# apt-get ARGS..., as root, once the locks are free. Should another process
# take a lock in the moment between, apt-get fails and is run again after it.
apt_get() {
    local attempt status
    for attempt in 1 2 3; do
        wait_for_apt_lock || return 1
        status=0
        "${apt_sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout="$apt_lock_timeout" "$@" || status=$?
        [ "$status" -eq 0 ] && return 0
        [ -n "$(apt_lock_holder)" ] || return "$status"
    done
    return "$status"
}

# apt_install PACKAGE...: installs those not installed yet.
apt_install() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    apt_get update -qq
    apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

# Source packages come from the same archive as the binary ones: a copy of
# the system's Debian source list with source packages switched on.
enable_source_packages() {
    local dir=/etc/apt/sources.list.d
    local ours=$dir/kelvo-engine-sources
    { [ -f "$ours.sources" ] || [ -f "$ours.list" ]; } && return 0
    if [ -f "$dir/debian.sources" ]; then
        sed 's/^Types: deb$/Types: deb-src/' "$dir/debian.sources" | "${apt_sudo[@]}" tee "$ours.sources" > /dev/null
    elif grep -qs '^deb ' /etc/apt/sources.list; then
        grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | "${apt_sudo[@]}" tee "$ours.list" > /dev/null
    else
        echo "apt: found no Debian source list to take the source archive from" >&2
        exit 1
    fi
    apt_get update -qq
}
