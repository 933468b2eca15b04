#!/usr/bin/env bash
# Runs every libFuzzer target for a bounded time (KELVO_FUZZ_SECONDS, 60 by
# default), both at once, from its committed seed corpus, under ASan and
# UBSan. New inputs go to a scratch corpus in the build directory; an input
# that fails is saved as fuzz/artifacts/TARGET-crash-... there, and the run
# fails. Needs the build of test-sanitizers.sh.
set -euo pipefail
source "$(dirname "$0")/sanitizers.sh"

seconds=${KELVO_FUZZ_SECONDS:-60}
# A fixed seed keeps CI repeatable; KELVO_FUZZ_SEED=0 lets libFuzzer pick one.
seed=${KELVO_FUZZ_SEED:-1}
fuzz_dir=$asan_dir/fuzz
targets=(state audio)

mkdir -p "$fuzz_dir/artifacts"
pids=()
for target in "${targets[@]}"; do
    mkdir -p "$fuzz_dir/corpus-$target"
    "$fuzz_dir/kelvo_fuzz_$target" -max_total_time="$seconds" -seed="$seed" -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$fuzz_dir/artifacts/$target-" \
        "$fuzz_dir/corpus-$target" "$repo/tests/fuzz/corpus/$target" \
        >"$fuzz_dir/$target.log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$fuzz_dir/$target.log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$fuzz_dir/$target.log")
    echo "fuzz $target: $result, ${runs:-?} executions in ${seconds} s, ${rate:-?} per second"
    [ "$result" = ok ] || tail -n 60 "$fuzz_dir/$target.log"
done
exit $status
