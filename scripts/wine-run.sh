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

exec wine "$@"
