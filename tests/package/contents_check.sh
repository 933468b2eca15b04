#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The packages' contents: the .deb installs exactly the expected files, all
# under /usr and none under /usr/local or /root; its control file names this
# version and Depends found by dpkg-shlibdeps; lintian finds no error but
# embedded-library, for the libraries the binaries carry on purpose; the
# tarball holds the same files under its top folder, with the install scripts.
#
# usage: contents_check.sh DIST VERSION
set -euo pipefail
source "$(dirname "$0")/packages.sh"
here=$(cd "$(dirname "$0")" && pwd)

grep -v '^#' "$here/expected-paths.txt" | LC_ALL=C sort > "$work/expected"
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|' | grep -v '/$' | LC_ALL=C sort > "$work/deb-files"
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|' > "$work/deb-entries"

if diff "$work/expected" "$work/deb-files" > "$work/diff"; then
    pass "the .deb holds exactly the $(wc -l < "$work/expected") expected files"
else
    fail "the .deb's files differ from tests/package/expected-paths.txt (< expected, > in the .deb):"
    cat "$work/diff"
fi
check "nothing in the .deb under /usr/local or /root" \
    bash -c "! grep -E '^/(usr/local|root)(/|$)' '$work/deb-entries'"
check "everything in the .deb under /usr" bash -c "! grep -vE '^/(usr(/.*)?)?$' '$work/deb-entries'"

dpkg-deb --field "$deb" > "$work/control"
check "the control file names version $version" grep -qx "Version: $version" "$work/control"
check "its Depends come from the binaries (libc6 with a version)" grep -qE '^Depends: .*libc6 \(>= [0-9.]+\)' "$work/control"

# lintian as Debian runs it on uploads; its exit status counts any error.
lintian --no-tag-display-limit "$deb" > "$work/lintian" 2>&1 || true
echo "lintian:"
sed 's/^/  /' "$work/lintian"
if grep '^E: ' "$work/lintian" | grep -v ' embedded-library ' > "$work/errors"; then
    fail "lintian errors other than embedded-library:"
    cat "$work/errors"
else
    pass "lintian reports no error but embedded-library"
fi

tar -tzf "$tarball" | grep -v '/$' | LC_ALL=C sort > "$work/tar-files"
{
    sed "s|^/usr/|$tarball_name/|" "$work/expected"
    printf '%s\n' "$tarball_name/install.sh" "$tarball_name/uninstall.sh"
} | LC_ALL=C sort > "$work/expected-tar"
if diff "$work/expected-tar" "$work/tar-files" > "$work/diff"; then
    pass "the tarball holds the same files under $tarball_name/, with install.sh and uninstall.sh"
else
    fail "the tarball's files differ (< expected, > in the tarball):"
    cat "$work/diff"
fi

finish
