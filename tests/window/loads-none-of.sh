#!/usr/bin/env bash
# Fails when the program would load one of the libraries named: each one it
# needs, directly or through another, is in its memory from the start.
#
#   loads-none-of.sh PROGRAM LIBRARY...   (a library by its name's start: libQt6Network)
set -euo pipefail
program=$1
shift
loaded=$(ldd "$program")
# ldd names what it cannot find too, and says so: a check that proves nothing.
if grep -q "not found" <<<"$loaded"; then
    echo "FAIL: ldd cannot resolve every library of $program:" >&2
    echo "$loaded" >&2
    exit 1
fi
status=0
for library in "$@"; do
    if grep -q "^[[:space:]]*$library[.-]" <<<"$loaded"; then
        echo "FAIL: $program loads $library:" >&2
        grep "^[[:space:]]*$library[.-]" <<<"$loaded" >&2
        status=1
    fi
done
exit $status
