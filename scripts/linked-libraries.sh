#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What each binary asks of the system it runs on: one line per file, tab
# separated, with the newest glibc symbol version it needs (GLIBC_2.35) and
# the shared libraries it links (its NEEDED entries, space separated).
#
# usage: linked-libraries.sh BINARY...
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: linked-libraries.sh BINARY..." >&2; exit 2; }

for binary in "$@"; do
    [ -f "$binary" ] || { echo "linked-libraries: no such file: $binary" >&2; exit 1; }
    glibc=$(objdump -T "$binary" | grep -o 'GLIBC_[0-9][0-9.]*' | sort -uV | tail -n 1)
    needed=$(objdump -p "$binary" | awk '$1 == "NEEDED" { print $2 }' | paste -sd ' ' -)
    printf '%s\t%s\t%s\n' "$binary" "${glibc:-none}" "$needed"
done
