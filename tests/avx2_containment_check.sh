#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# AVX2 code stays in the AVX2 stage kernel, which runs only on CPUs that have
# it: in each binary given, every function holding a VEX-encoded instruction
# (the AVX encoding, mnemonics v...) or a ymm register must be one of the
# kernel's (its name carries FloatVec8 or Avx2). Anything else could fault on
# a CPU without AVX.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 BINARY..." >&2; exit 2; }

status=0
for binary in "$@"; do
    [ -f "$binary" ] || { echo "no such binary: $binary" >&2; exit 2; }
    offenders=$(objdump -d --no-show-raw-insn -C "$binary" | awk '
        /^[0-9a-f]+ <.*>:$/ { fn = $0; sub(/^[0-9a-f]+ </, "", fn); sub(/>:$/, "", fn); next }
        /^ +[0-9a-f]+:\t/ {
            split($0, parts, "\t")
            if (parts[2] ~ /^v[a-z0-9]+/ || $0 ~ /%ymm/) vex[fn] = 1
        }
        END { for (f in vex) if (f !~ /FloatVec8|Avx2/) print f }' | sort)
    kernel=$(objdump -d --no-show-raw-insn -C "$binary" | grep -c 'FloatVec8.*>:$' || true)
    if [ -n "$offenders" ]; then
        echo "$binary: AVX outside the AVX2 kernel in:" >&2
        echo "$offenders" | head -20 >&2
        status=1
    else
        echo "$(basename "$binary"): AVX only in the kernel ($kernel functions)"
    fi
done
exit $status
