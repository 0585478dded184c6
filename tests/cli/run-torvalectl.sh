#!/usr/bin/env bash
# The installed form of torvalectl: the real program with the virtual mouse
# preloaded in place of hidapi. Checks the exit statuses and a backup that
# restores through a pipe. Usage: run-torvalectl.sh TORVALECTL VIRTUAL_MOUSE_LIBRARY
set -uo pipefail
program=$1
library=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
failures=0

expect() {  # expect STATUS DESCRIPTION -- COMMAND...
    local wanted=$1 what=$2
    shift 3
    "$@" >"$work/out" 2>"$work/err"
    local status=$?
    if [ "$status" -ne "$wanted" ]; then
        echo "FAIL: $what: status $status, expected $wanted"
        cat "$work/out" "$work/err"
        failures=$((failures + 1))
    fi
}

mouse() {
    env LD_PRELOAD="$library" VIRTUAL_MOUSE_DEVICES=6107 VIRTUAL_MOUSE_LOG="$work/log" "$program" "$@"
}

expect 0 "help" -- "$program" --help
expect 2 "unknown command" -- "$program" frobnicate
expect 1 "no mouse" -- env LD_PRELOAD="$library" VIRTUAL_MOUSE_DEVICES= VIRTUAL_MOUSE_LOG="$work/none" "$program" info
expect 0 "info" -- mouse info
grep -q '^model: ZEP Vanta 4K Wireless$' "$work/out" || { echo "FAIL: info names no model"; failures=$((failures + 1)); }
expect 0 "export" -- mouse export
cp "$work/out" "$work/backup.json"
# Each run starts from the factory settings, so a set in one run is gone in
# the next; the import still has to write and read back every setting.
expect 0 "import through a pipe" -- bash -c "env LD_PRELOAD='$library' VIRTUAL_MOUSE_DEVICES=6107 '$program' import - < '$work/backup.json'"
expect 4 "cannot open" -- env LD_PRELOAD="$library" VIRTUAL_MOUSE_DEVICES=6107 VIRTUAL_MOUSE_FAULTS=open_fails "$program" info
: >"$work/log"
expect 2 "bad value" -- mouse set dpi 30000
# Reads carry the read flag in byte 3; anything else is a write.
if awk '$1 == "send" && $7 ~ /^[0-7]/ { found = 1 } END { exit !found }' "$work/log"; then
    echo "FAIL: a refused value reached the mouse"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "torvalectl: all checks passed"
exit $((failures > 0))
