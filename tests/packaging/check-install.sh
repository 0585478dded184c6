#!/usr/bin/env bash
# Installs the build into a staging directory, as a package build does, and
# compares the files installed with the expected list: nothing missing,
# nothing more (the virtual mouse and the tests stay out).
#
#   check-install.sh BUILD_DIR EXPECTED_LIST
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR EXPECTED_LIST" >&2
    exit 2
fi
build=$1
expected=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage="$work/stage"

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
[ "$(ls -A "$stage")" = usr ] || { echo "FAIL: files were installed outside the prefix" >&2; exit 1; }
(cd "$stage/usr" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed"
if ! diff -u <(LC_ALL=C sort "$expected") "$work/installed"; then
    echo "FAIL: the staged install differs from $expected (- expected, + installed)" >&2
    exit 1
fi
[ -x "$stage/usr/bin/torvale" ] || { echo "FAIL: the program is not executable" >&2; exit 1; }
[ -x "$stage/usr/bin/torvalectl" ] || { echo "FAIL: torvalectl is not executable" >&2; exit 1; }
echo "staged install: $(wc -l <"$work/installed") files, as expected"
