#!/usr/bin/env bash
# Two processes exchange with one virtual mouse at the same time; with the
# device lock neither may lose an answer or take the other's. The run counts
# only when the two really interleaved: their exchanges, merged by time,
# change hands many times. A control run without the lock, interleaved as
# much, must then go wrong, or the test could not tell.
# Usage: two-at-once.sh EXCHANGE_TURNS
set -euo pipefail
turns=$1
exchanges=300
# Hands that change between the two processes' exchanges, at least.
least_switches=50
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
export VIRTUAL_MOUSE_DEVICES=6107

# Runs both processes; prints their output; returns 1 when either went wrong.
# Fails the test when they did not interleave.
run_pair() {
    local name=$1
    shift
    local dir=$work/$name
    mkdir "$dir"
    export VIRTUAL_MOUSE_SHARED_ANSWER=$dir/answer
    "$turns" "$exchanges" "$dir/first" "$@" >"$dir/first.out" 2>&1 &
    local first=$!
    "$turns" "$exchanges" "$dir/second" "$@" >"$dir/second.out" 2>&1 &
    local second=$!
    while [ ! -e "$dir/first.ready" ] || [ ! -e "$dir/second.ready" ]; do
        if ! kill -0 "$first" 2>/dev/null || ! kill -0 "$second" 2>/dev/null; then break; fi
        sleep 0.01
    done
    touch "$dir/go"
    local status=0
    wait "$first" || status=1
    wait "$second" || status=1
    echo "$name run:"
    cat "$dir/first.out" "$dir/second.out"
    local switches
    switches=$( { sed 's/$/ 1/' "$dir/first"; sed 's/$/ 2/' "$dir/second"; } | sort -n |
        awk 'NR > 1 && $2 != last { n++ } { last = $2 } END { print n + 0 }')
    echo "$name run: the exchanges changed hands $switches times"
    if [ "$switches" -lt "$least_switches" ]; then
        echo "FAIL: the $name run did not interleave (fewer than $least_switches changes of hands)"
        exit 1
    fi
    return $status
}

if ! run_pair locked; then
    echo "FAIL: with the lock, an answer was lost or taken by the other process"
    exit 1
fi
if run_pair unlocked --without-lock; then
    echo "FAIL: without the lock nothing went wrong either; this test cannot tell the lock's work"
    exit 1
fi
echo "with the lock no answer went astray; without it they did"
