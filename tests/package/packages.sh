# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the package tests: the two packages of this version in DIST, a
# scratch folder removed on exit, and a tally of checks. Sourced with
# DIST VERSION as the script's first two arguments; a test with no packages
# to check exits with 77, which CTest reports as skipped.

dist=${1:?usage: $(basename "$0") DIST VERSION ...}
version=${2:?usage: $(basename "$0") DIST VERSION ...}
deb=$dist/kelvo-engine_${version}_amd64.deb
tarball_name=kelvo-engine-$version-linux-x86_64
tarball=$dist/$tarball_name.tar.gz

if [ ! -f "$deb" ] || [ ! -f "$tarball" ]; then
    echo "no packages of version $version in $dist: scripts/package.sh writes them (scripts/test.sh runs it)"
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
pass() { echo "ok: $*"; }
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# check DESCRIPTION COMMAND...: passes when the command succeeds.
check() {
    local description=$1
    shift
    if "$@"; then pass "$description"; else fail "$description"; fi
}
# quietly COMMAND...: shows the command's output only when it fails.
quietly() {
    "$@" > "$work/output" 2>&1 || { cat "$work/output"; return 1; }
}
finish() {
    echo "$failures failed"
    [ "$failures" -eq 0 ]
}

# run_host_tests HOST_TESTS VST3_BUNDLE LV2_BUNDLE PRESET_FOLDER LOG: the host
# tests (every one) with the bundles and presets they load named instead of
# the build's own.
run_host_tests() {
    KELVO_VST3_BUNDLE=$2 KELVO_LV2_BUNDLE=$3 KELVO_VST3_PRESETS=$4 "$1" > "$5" 2>&1
}
