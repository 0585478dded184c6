#!/usr/bin/env bash
# The installed form of torvalectl: the real program with the virtual mouse
# preloaded in place of hidapi. Checks the exit statuses, a backup that
# restores through a pipe, two mice attached at once, and output to a full disk.
# Usage: run-torvalectl.sh TORVALECTL VIRTUAL_MOUSE_LIBRARY VERSION
set -uo pipefail
program=$1
library=$2
version=$3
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

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

mouse() {
    env LD_PRELOAD="$library" VIRTUAL_MOUSE_DEVICES=6107 VIRTUAL_MOUSE_LOG="$work/log" "$program" "$@"
}

# A receiver plugged first and a cable mouse, which discovery tries first.
two_mice() {
    env LD_PRELOAD="$library" VIRTUAL_MOUSE_DEVICES=6107,6204 VIRTUAL_MOUSE_LOG="$work/log" "$program" "$@"
}

# The devices that the log shows requests sent to.
requests_went_to() {
    awk '$1 == "send" { print $2 }' "$work/log" | sort -u | tr '\n' ' '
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
# A pipe named as the file, as a shell's process substitution gives it.
expect 0 "import from a process substitution" -- bash -c "env LD_PRELOAD='$library' VIRTUAL_MOUSE_DEVICES=6107 '$program' import <(cat '$work/backup.json')"
expect 4 "cannot open" -- env LD_PRELOAD="$library" VIRTUAL_MOUSE_DEVICES=6107 VIRTUAL_MOUSE_FAULTS=open_fails "$program" info
: >"$work/log"
expect 2 "bad value" -- mouse set dpi 30000
# Reads carry the read flag in byte 3; anything else is a write.
if awk '$1 == "send" && $7 ~ /^[0-7]/ { found = 1 } END { exit !found }' "$work/log"; then
    echo "FAIL: a refused value reached the mouse"
    failures=$((failures + 1))
fi

expect 0 "version" -- "$program" --version
[ "$(cat "$work/out")" = "torvalectl $version" ] || fail "--version says: $(cat "$work/out")"

expect 0 "list" -- two_mice list
[ "$(cut -f1-3 "$work/out")" = "$(printf 'VEL Strata Core\tcable\t6204\nZEP Vanta 4K Wireless\treceiver\t6107')" ] ||
    fail "list says: $(cat "$work/out")"
receiver_path=$(awk -F'\t' '$3 == "6107" { print $4 }' "$work/out")
[ -n "$receiver_path" ] || fail "list names no path for the receiver"
: >"$work/log"
expect 0 "info by path" -- two_mice --device "$receiver_path" info
grep -q '^connection: receiver$' "$work/out" || fail "--device PATH did not reach the receiver: $(cat "$work/out")"
[ "$(requests_went_to)" = "7F3A:6107 " ] || fail "info by path went to: $(requests_went_to)"
: >"$work/log"
expect 0 "set by product id, after the command" -- two_mice set polling 500 --device 6107
[ "$(requests_went_to)" = "7F3A:6107 " ] || fail "set --device 6107 went to: $(requests_went_to)"
: >"$work/log"
expect 0 "the first found without --device" -- two_mice info
grep -q '^model: VEL Strata Core$' "$work/out" || fail "without --device: $(cat "$work/out")"
[ "$(requests_went_to)" = "7F3A:6204 " ] || fail "info without --device went to: $(requests_went_to)"

# A full disk: the output is lost, and torvalectl says so and fails.
for command in export "get --json" list --help; do
    # shellcheck disable=SC2086 # the command's words apart
    mouse $command >/dev/full 2>"$work/err"
    status=$?
    [ "$status" -eq 2 ] || fail "$command > /dev/full: status $status, expected 2"
    # The virtual mouse names itself on standard error first.
    [ "$(grep -v '^virtual mouse: ' "$work/err")" = "torvalectl: cannot write the output: No space left on device" ] ||
        fail "$command > /dev/full says: $(cat "$work/err")"
done

# Scripts read what torvalectl prints: the same English words, on both
# streams, whatever the session's language.
english_in_every_language() {  # DESCRIPTION -- ARGUMENTS...
    local what=$1
    shift 2
    env LANG=C LC_ALL=C LANGUAGE= LD_PRELOAD="$library" VIRTUAL_MOUSE_DEVICES=6107 "$program" "$@" \
        >"$work/english.out" 2>"$work/english.err"
    for session in de_DE.UTF-8:de zh_CN.UTF-8:zh_CN:zh; do
        env LANG="${session%%:*}" LC_ALL="${session%%:*}" LANGUAGE="${session#*:}" LD_PRELOAD="$library" \
            VIRTUAL_MOUSE_DEVICES=6107 "$program" "$@" >"$work/session.out" 2>"$work/session.err"
        if ! cmp -s "$work/english.out" "$work/session.out" || ! cmp -s "$work/english.err" "$work/session.err"; then
            fail "$what: torvalectl speaks otherwise in ${session%%:*}"
            diff "$work/english.out" "$work/session.out"
            diff "$work/english.err" "$work/session.err"
        fi
    done
    [ -s "$work/english.out" ] || [ -s "$work/english.err" ] || fail "$what: torvalectl printed nothing to compare"
}
english_in_every_language "help" -- --help
english_in_every_language "info" -- info
english_in_every_language "unknown command" -- frobnicate
english_in_every_language "value out of range" -- set dpi 30000
english_in_every_language "unknown function" -- set button 1 "Linke Taste"

[ "$failures" -eq 0 ] && echo "torvalectl: all checks passed"
exit $((failures > 0))
