#!/usr/bin/env bash
# Runs the benchmarks and prints their tables: the window on a virtual X
# server, then torvalectl's commands.
#
#   bench/run.sh BUILD [RUNS]
set -euo pipefail
build=$(realpath "$1")
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" /usr/bin/python3 "$here/measure.py" \
    --program "$build/app/torvale" --library "$build/virtual-mouse/libzep-virtual-mouse.so" \
    --bare "$build/bench/bare_window" --runs "$runs" \
    --desktop-host "$build/tests/tray/desktop_host" --bus-config "$here/../tests/tray/session-bus.conf"
echo
# torvalectl needs no display.
/usr/bin/python3 "$here/measure_torvalectl.py" --program "$build/cli/torvalectl" \
    --library "$build/virtual-mouse/libzep-virtual-mouse.so" --runs "$runs"
