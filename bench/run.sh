#!/usr/bin/env bash
# Runs the benchmarks on a virtual X server and prints their table.
#
#   bench/run.sh BUILD [RUNS]
set -euo pipefail
build=$(realpath "$1")
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" /usr/bin/python3 "$here/measure.py" \
    --program "$build/app/torvale" --library "$build/virtual-mouse/libzep-virtual-mouse.so" \
    --bare "$build/bench/bare_window" --runs "$runs"
