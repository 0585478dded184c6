#!/usr/bin/env bash
# Runs every fuzz target at once (one process each) for a bounded time from
# its committed seeds and prints how many inputs each ran. Stops with status 1
# when a target crashed, leaked or broke a property; the input that did it is
# kept under BUILD/findings.
#
#   fuzz/run.sh BUILD SECONDS
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD SECONDS" >&2
    exit 2
fi
build=$(realpath "$1")
seconds=$2
seeds=$(cd "$(dirname "$0")" && pwd)/corpus
findings="$build/findings"
targets=(settings discovery profile)
mkdir -p "$findings"
# Discovery takes a lock file for every path it opens; keep the fuzzer's
# thousands of made-up paths out of the user's runtime directory.
export XDG_RUNTIME_DIR="$build/runtime"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"

declare -A pids
for target in "${targets[@]}"; do
    # New inputs go to a scratch corpus; the committed seeds are only read.
    mkdir -p "$build/corpus/$target"
    "$build/fuzz/fuzz_$target" "$build/corpus/$target" "$seeds/$target" \
        -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/$target-" \
        >"$build/fuzz_$target.log" 2>&1 &
    pids[$target]=$!
done

total=0
failed=0
printf '%-12s %12s %10s  %s\n' target inputs "inputs/s" result
for target in "${targets[@]}"; do
    log="$build/fuzz_$target.log"
    status=0
    wait "${pids[$target]}" || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    result="ok"
    if [ "$status" -ne 0 ]; then
        result="FAILED, see $log"
        failed=1
    fi
    printf '%-12s %12s %10s  %s\n' "$target" "${runs:-?}" "${rate:-?}" "$result"
    total=$((total + ${runs:-0}))
done
printf '%-12s %12s\n' total "$total"
if [ "$failed" -ne 0 ]; then
    echo "a fuzz target failed; the inputs that did it are in $findings" >&2
    exit 1
fi
echo "no crash, leak, out-of-bounds access or broken property in $total inputs"
