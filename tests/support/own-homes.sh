#!/usr/bin/env bash
# Homes of the tests' own, and a watch over the real one.
#
#   own-homes.sh make ROOT NAME...   makes ROOT/NAME/{home,config,data,cache,state,runtime}
#                                    afresh for each NAME, and notes what the real home
#                                    ($HOME) holds of Torvale's
#   own-homes.sh check ROOT          fails when that has changed since
#
# The real home is watched where Torvale writes: every path with "torvale"
# in its name in the folders the XDG variables name by default (.config,
# .local, .cache), its preferences, profiles and autostart entry among them.
set -euo pipefail

if [ $# -lt 2 ] || { [ "$1" != make ] && [ "$1" != check ]; }; then
    echo "usage: $0 make ROOT NAME... | check ROOT" >&2
    exit 2
fi
mode=$1
root=$2
shift 2
real_home=${HOME:?HOME is not set}
noted="$root/real-home.txt"

# What the real home holds of Torvale's, one path a line with its kind, size
# and time of change.
watched() {
    local folder path
    for folder in .config .local .cache; do
        [ -d "$real_home/$folder" ] || continue
        find "$real_home/$folder" -maxdepth 3 -iname '*torvale*' -print 2>/dev/null || true
    done | while IFS= read -r path; do
        find "$path" -printf '%p %y %s %C@\n' 2>/dev/null || true
    done | LC_ALL=C sort
}

if [ "$mode" = make ]; then
    rm -rf "$root"
    mkdir -p "$root"
    for name in "$@"; do
        mkdir -p "$root/$name"/{home,config,data,cache,state,runtime}
        # As a session's runtime folder is: the user's alone.
        chmod 700 "$root/$name/runtime"
    done
    watched >"$noted"
    echo "$# homes made in $root; $(wc -l <"$noted") paths of Torvale's in $real_home noted"
    exit 0
fi

[ -f "$noted" ] || {
    echo "FAIL: nothing was noted of $real_home: run with the tests (ctest adds the make step)" >&2
    exit 1
}
if ! watched | diff -u "$noted" - >"$root/real-home.diff"; then
    echo "FAIL: the tests changed the real home $real_home:" >&2
    cat "$root/real-home.diff" >&2
    exit 1
fi
echo "the real home $real_home is as it was before the tests"
