#!/usr/bin/env bash
# torvalectl's Windows build on the virtual mouse, run under the emulator:
# exit statuses, the model it names, its profile document, and a backup that
# restores through a pipe and reaches the mouse.
# Usage: run-torvalectl-windows.sh TORVALECTL.exe EMULATOR [EMULATOR ARGUMENTS...]
set -uo pipefail
program=$1
shift
emulator=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Wine shows the build machine's root as drive Z:.
log_for_windows="Z:${work//\//\\}\\log"
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

expect() {  # expect STATUS DESCRIPTION -- ENVIRONMENT... -- ARGUMENTS...
    local wanted=$1 what=$2
    shift 3
    local settings=()
    while [ "$1" != -- ]; do
        settings+=("$1")
        shift
    done
    shift
    env "${settings[@]}" "${emulator[@]}" "$program" "$@" <"$work/in" >"$work/out.raw" 2>"$work/err"
    local status=$?
    tr -d '\r' <"$work/out.raw" >"$work/out"
    if [ "$status" -ne "$wanted" ]; then
        fail "$what: status $status, expected $wanted"
        cat "$work/out" "$work/err"
    fi
}

# Whether the virtual mouse's log holds a write; reads carry the read flag in
# byte 3.
log_has_write() {
    tr -d '\r' <"$work/log" | awk '$1 == "send" && $7 ~ /^[0-7]/ { found = 1 } END { exit !found }'
}

: >"$work/in"
mouse=(VIRTUAL_MOUSE_DEVICES=6107 "VIRTUAL_MOUSE_SETTINGS=polling=8,dpi1=1600")

expect 0 "help" -- -- --help
grep -q 'Exit status' "$work/out" || fail "help says nothing of the exit status"
expect 2 "unknown command" -- -- frobnicate
expect 1 "no mouse" -- VIRTUAL_MOUSE_DEVICES= -- info
expect 4 "cannot open" -- VIRTUAL_MOUSE_DEVICES=6107 VIRTUAL_MOUSE_FAULTS=open_fails -- info

expect 0 "info" -- "${mouse[@]}" -- info
grep -q '^model: ZEP Vanta 4K Wireless$' "$work/out" || fail "info names no model: $(cat "$work/out")"

expect 0 "get --json" -- "${mouse[@]}" -- get --json
cp "$work/out" "$work/document.json"
grep -q '"dpi"' "$work/document.json" && grep -q '1600' "$work/document.json" ||
    fail "get --json lacks the mouse's DPI: $(cat "$work/document.json")"

expect 0 "export" -- "${mouse[@]}" -- export
cp "$work/out" "$work/backup.json"
cmp -s "$work/backup.json" "$work/document.json" || fail "export and get --json differ"

# A factory mouse takes the backup through standard input and is written to.
cp "$work/backup.json" "$work/in"
: >"$work/log"
expect 0 "import through a pipe" -- VIRTUAL_MOUSE_DEVICES=6107 "VIRTUAL_MOUSE_LOG=$log_for_windows" -- import -
log_has_write || fail "the import wrote nothing to the mouse"
: >"$work/in"

# A value out of range is refused before anything reaches the mouse.
: >"$work/log"
expect 2 "bad value" -- VIRTUAL_MOUSE_DEVICES=6107 "VIRTUAL_MOUSE_LOG=$log_for_windows" -- set dpi 30000
[ -s "$work/log" ] && log_has_write && fail "a refused value reached the mouse"
echo '{' >"$work/in"
expect 2 "broken profile" -- VIRTUAL_MOUSE_DEVICES=6107 -- import -

[ "$failures" -eq 0 ] && echo "torvalectl under the emulator: all checks passed"
exit $((failures > 0))
