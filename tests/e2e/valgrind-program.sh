#!/usr/bin/env bash
# The real program under valgrind's memcheck, on a virtual display with the
# virtual mouse preloaded: start-up, four changes made with the mouse pointer
# (angle snapping, the LED, lift-off, the third DPI level), and a close. Passes
# when memcheck reports no error and no definite leak; the suppressions cover
# the toolkit's and the font and X libraries' own allocations only.
#
#   valgrind-program.sh PROGRAM VIRTUAL_MOUSE_LIBRARY SUPPRESSIONS
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 PROGRAM VIRTUAL_MOUSE_LIBRARY SUPPRESSIONS" >&2
    exit 2
fi
program=$(realpath "$1")
library=$(realpath "$2")
suppressions=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/require-tools.sh"
require_tools xvfb-run Xvfb xauth xdotool timeout valgrind

if [ -z "${TORVALE_E2E_DISPLAY:-}" ]; then
    export TORVALE_E2E_DISPLAY=1
    exec timeout 280 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$program" "$library" "$suppressions"
fi

work=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mouse_log="$work/mouse.log"
# Kept where the test runs, for reading after a failure.
memcheck_log="$PWD/memcheck.log"

fail() {
    echo "FAIL: $*" >&2
    [ -f "$memcheck_log" ] && grep -A40 -E "definitely lost in|^==[0-9]+== [A-Z][a-z]+ (read|write)|uninitialised|Invalid" "$memcheck_log" | head -n 200 >&2
    exit 1
}

# No OpenGL: the window draws with the raster engine, and memcheck need not
# walk a software renderer. No session bus either, so that nothing is started
# for one. A runtime folder of its own: no other instance to hand over to.
LD_PRELOAD="$library" VIRTUAL_MOUSE_DEVICES=6108 VIRTUAL_MOUSE_LOG="$mouse_log" \
    QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent \
    XDG_RUNTIME_DIR="$work" \
    valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --show-leak-kinds=definite \
    --errors-for-leak-kinds=definite --child-silent-after-fork=yes --gen-suppressions=all \
    --suppressions="$suppressions" --log-file="$memcheck_log" \
    "$program" >"$work/program.out" 2>&1 &
pid=$!

window=$(timeout 150 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) ||
    fail "no window appeared"
[ -n "$window" ] || fail "no window appeared"

# Controls by their design places; the window is the design size scaled.
read -r width height < <(xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, s, "x"); print s[1], s[2] }')
click() { # design-x design-y write-code-expected
    local x=$(($1 * width / 944)) y=$(($2 * height / 733))
    local before
    before=$(grep -c "^send [^ ]* if2 00 00 [0-9A-F][0-9A-F] $3 " "$mouse_log" || true)
    xdotool mousemove --window "$window" "$x" "$y" click 1
    for _ in $(seq 300); do
        [ "$(grep -c "^send [^ ]* if2 00 00 [0-9A-F][0-9A-F] $3 " "$mouse_log" || true)" -gt "$before" ] && return 0
        sleep 0.1
    done
    fail "the click at $1,$2 wrote no command $3"
}
click 725 303 07   # angle snapping
click 253 530 08   # LED state
click 791 272 06   # lift-off high
click 357 619 03   # DPI level 3

# Debian's own interpreter, which has the X library bindings.
/usr/bin/python3 "$here/close-window.py" "$window"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -ne 99 ] || fail "memcheck found errors or definite leaks"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
grep -q "ERROR SUMMARY: 0 errors" "$memcheck_log" || fail "memcheck did not report a clean run"
grep -E "definitely lost|ERROR SUMMARY" "$memcheck_log" | sed 's/^==[0-9]*== //'
echo "memcheck: start-up, four changes and a close without errors or definite leaks"
