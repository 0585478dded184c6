#!/usr/bin/env bash
# Runs a Windows program under Wine without a display: the emulator CTest
# puts in front of every test of the windows-cross build.
#   wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
# PREFIX is a Wine prefix of the build's own, made on first use.
set -euo pipefail
prefix=$(realpath -m "$1")
shift

export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No Mono or Gecko installers, no desktop menu entries, no window.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

# Tests start in parallel; only one of them may build the prefix.
if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        [ -f "$prefix/system.reg" ] || wine wineboot --init >/dev/null 2>&1 || true
    ) 9>"$prefix.lock"
fi

# A program that starts just as the previous one's wineserver shuts down can
# lose its connection before it runs at all ("wine client error"); only such
# a start is tried again.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for attempt in 1 2 3; do
    status=0
    wine "$@" 2>"$errors" || status=$?
    cat "$errors" >&2
    if [ "$status" -eq 0 ] || ! grep -q '^wine client error' "$errors"; then
        exit "$status"
    fi
    echo "wine-run.sh: wine lost its server on start (attempt $attempt); starting again" >&2
    sleep 1
done
exit "$status"
