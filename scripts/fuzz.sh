#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every libFuzzer target, all at once, from its committed seed corpus,
# under ASan and UBSan. Needs the build of test-sanitizers.sh.
#
# By default each target runs a fixed number of inputs from a fixed seed,
# with its seeds in a fixed order and a fresh scratch corpus: every machine
# does the same amount of work and starts from the same inputs (the coverage
# libFuzzer counts varies a little from run to run, so later inputs drift).
# For exploring, KELVO_FUZZ_SECONDS=N runs each target for N seconds from a
# random seed (KELVO_FUZZ_SEED picks one) and keeps what it finds for the
# next run.
#
# New inputs go to a scratch corpus in the build directory; an input that
# fails is saved as fuzz/artifacts/TARGET-crash-... there, and the run fails.
set -euo pipefail
source "$(dirname "$0")/sanitizers.sh"

fuzz_dir=$asan_dir/fuzz
targets=(state audio input)
# About a minute on a 2-core machine running the three side by side.
declare -A runs=([state]=53000 [audio]=4700 [input]=14000)

mkdir -p "$fuzz_dir/artifacts"
pids=()
for target in "${targets[@]}"; do
    scratch=$fuzz_dir/corpus-$target
    seeds=$(find "$repo/tests/fuzz/corpus/$target" -type f | LC_ALL=C sort | paste -sd, -)

    if [ -n "${KELVO_FUZZ_SECONDS:-}" ]; then
        limits=(-max_total_time="$KELVO_FUZZ_SECONDS" -seed="${KELVO_FUZZ_SEED:-0}")
    else
        rm -rf "$scratch"
        limits=(-runs="${runs[$target]}" -max_total_time=180 -seed=1 -reload=0)
    fi

    mkdir -p "$scratch"
    "$fuzz_dir/kelvo_fuzz_$target" "${limits[@]}" -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$fuzz_dir/artifacts/$target-" -seed_inputs="$seeds" "$scratch" \
        >"$fuzz_dir/$target.log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$fuzz_dir/$target.log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$fuzz_dir/$target.log")
    echo "fuzz $target: $result, ${executed:-?} executions, ${rate:-?} per second"
    [ "$result" = ok ] || tail -n 60 "$fuzz_dir/$target.log"
done
exit $status
