#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tarball's install.sh and uninstall.sh. For a user (a scratch HOME that
# already holds files of other software): every file lands where Linux hosts,
# desktops and man look, the host tests load the installed VST3 and LV2 and
# apply the installed presets, installing again works, and uninstall.sh leaves
# the HOME as it found it. With --prefix, the same in a system folder.
#
# usage: tarball_check.sh DIST VERSION HOST_TESTS
set -euo pipefail
source "$(dirname "$0")/packages.sh"
here=$(cd "$(dirname "$0")" && pwd)
host_tests=${3:?usage: tarball_check.sh DIST VERSION HOST_TESTS}

tar -xzf "$tarball" -C "$work"
unpacked=$work/$tarball_name
home=$work/home
prefix=$work/prefix

# Another plug-in, another program and another menu entry, installed before.
mkdir -p "$home/.vst3/Other.vst3/Contents" "$home/.local/bin" "$home/.local/share/applications" "$prefix/bin"
touch "$home/.vst3/Other.vst3/Contents/moduleinfo.json" "$home/.local/bin/other-tool" \
      "$home/.local/share/applications/other.desktop" "$prefix/bin/other-tool"
tree() { (cd "$1" && find . | LC_ALL=C sort); }
tree "$home" > "$work/home-before"
tree "$prefix" > "$work/prefix-before"

as_user() { env -u XDG_DATA_HOME HOME="$home" "$@"; }

# Where install.sh puts each file of the .deb's tree for a user.
user_path() {
    case $1 in
        /usr/lib/vst3/*) echo "$home/.vst3/${1#/usr/lib/vst3/}" ;;
        /usr/lib/lv2/*) echo "$home/.lv2/${1#/usr/lib/lv2/}" ;;
        /usr/share/vst3/presets/*) echo "$home/.vst3/presets/${1#/usr/share/vst3/presets/}" ;;
        /usr/bin/*) echo "$home/.local/bin/${1#/usr/bin/}" ;;
        /usr/share/*) echo "$home/.local/share/${1#/usr/share/}" ;;
    esac
}

# installed_everywhere MAP: every expected file at the place MAP gives.
installed_everywhere() {
    local path missing=0
    while IFS= read -r path; do
        [ -f "$($1 "$path")" ] || { echo "  missing: $($1 "$path")"; missing=1; }
    done < <(grep -v '^#' "$here/expected-paths.txt")
    return "$missing"
}

check "install.sh installs for the user" quietly as_user "$unpacked/install.sh"
check "every file is where hosts, desktops and man look for it" installed_everywhere user_path
bin=$home/.local/bin
check "both programs are executable" test -x "$bin/kelvo-engine" -a -x "$bin/kelvo-render"
check "the menu entry starts the installed app by its full path" \
    grep -qx "Exec=\"$bin/kelvo-engine\"" "$home/.local/share/applications/kelvo-engine.desktop"

if run_host_tests "$host_tests" "$home/.vst3/Kelvo Engine.vst3" "$home/.lv2/Kelvo Engine.lv2" \
    "$home/.vst3/presets/Quorvel Audio/Kelvo Engine" "$work/host.log"; then
    pass "the host tests pass with the installed VST3, LV2 and presets"
else
    fail "the host tests fail with the installed bundles:"
    tail -n 40 "$work/host.log"
fi

check "installing again works" quietly as_user "$unpacked/install.sh"
check "the installed uninstall.sh removes it" quietly as_user "$home/.local/share/kelvo-engine/uninstall.sh"
tree "$home" > "$work/home-after"
if diff "$work/home-before" "$work/home-after" > "$work/diff"; then
    pass "the HOME is as before: nothing left, nothing of others removed"
else
    fail "the HOME differs from before (< before, > after):"
    cat "$work/diff"
fi

system_path() { echo "$prefix/${1#/usr/}"; }
check "install.sh --prefix installs for everyone" quietly as_user "$unpacked/install.sh" --prefix "$prefix"
check "every file is under the prefix as under /usr" installed_everywhere system_path
check "nothing went to the HOME" diff -q "$work/home-before" <(tree "$home")
check "uninstall.sh --prefix removes it" quietly as_user "$unpacked/uninstall.sh" --prefix "$prefix"
check "the prefix is as before" diff -q "$work/prefix-before" <(tree "$prefix")

# bad EXPECTED_MESSAGE_PART STATUS COMMAND...: fails with one line on stderr.
bad() {
    local expected=$1 wanted=$2 status=0
    shift 2
    as_user "$@" > /dev/null 2> "$work/err" || status=$?
    if [ "$status" -eq "$wanted" ] && [ "$(wc -l < "$work/err")" -eq 1 ] && grep -q -- "$expected" "$work/err"; then
        pass "$(basename "$1") ${*:2} -> $(cat "$work/err")"
    else
        fail "$(basename "$1") ${*:2} (exit $status): $(cat "$work/err")"
    fi
}
bad "unknown argument '--bogus'" 2 "$unpacked/install.sh" --bogus
bad "--prefix needs a folder" 2 "$unpacked/install.sh" --prefix
bad "no Kelvo Engine installation here" 1 "$unpacked/uninstall.sh"
check "nothing failed left anything behind" diff -q "$work/home-before" <(tree "$home")

finish
