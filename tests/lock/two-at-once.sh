#!/usr/bin/env bash
# Two processes exchange with one virtual mouse at the same time; neither may
# lose an answer or take the other's. Usage: two-at-once.sh EXCHANGE_TURNS
set -euo pipefail
turns=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
export VIRTUAL_MOUSE_DEVICES=6107
export VIRTUAL_MOUSE_SHARED_ANSWER=$work/answer
status=0
"$turns" 300 >"$work/first" 2>&1 &
first=$!
"$turns" 300 >"$work/second" 2>&1 &
second=$!
wait "$first" || status=1
wait "$second" || status=1
cat "$work/first" "$work/second"
exit $status
