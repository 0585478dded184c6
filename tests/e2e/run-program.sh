#!/usr/bin/env bash
# The real program on a virtual display with the virtual mouse preloaded.
# With a mouse it loads every setting, shows its window, and ends with status 0
# when the window is asked to close. Without one it says "No Device Found!",
# shows no main window, and ends with status 1 once the box is dismissed. A
# mouse the user may not open is named on standard error with the reason. A
# running program that takes the call but never answers (stuck) is said on
# standard error, and the new start ends with status 2.
#
#   run-program.sh PROGRAM VIRTUAL_MOUSE_LIBRARY VERSION
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 PROGRAM VIRTUAL_MOUSE_LIBRARY VERSION" >&2
    exit 2
fi
program=$(realpath "$1")
library=$(realpath "$2")
version=$3
# Debian's own interpreter, which has the X library bindings.
python=/usr/bin/python3

# Every tool this check needs, named when missing.
source "$(dirname "$0")/require-tools.sh"
require_tools xvfb-run Xvfb xauth xdotool timeout

# Everything below runs inside its own X server; the outer bound catches a
# display that never comes up.
if [ -z "${TORVALE_E2E_DISPLAY:-}" ]; then
    export TORVALE_E2E_DISPLAY=1
    exec timeout 100 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$program" "$library" "$version"
fi

title="Torvale v$version"
title_pattern="^Torvale v${version//./\\.}\$"
work=$(mktemp -d)
pid=""
watcher=""
stuck=""
cleanup() {
    [ -n "$stuck" ] && kill "$stuck" 2>/dev/null || true
    [ -n "$watcher" ] && kill "$watcher" 2>/dev/null || true
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${mouse_log:-}" ] && [ -f "$mouse_log" ]; then
        echo "--- virtual mouse log" >&2
        cut -c1-60 "$mouse_log" >&2
    fi
    exit 1
}

# start DEVICES LOG [FAULTS]: the program against these virtual mice, in the background.
# Lines written to $work/control unplug and plug them while it runs.
start() {
    mouse_log=$2
    LD_PRELOAD="$library" VIRTUAL_MOUSE_DEVICES="$1" VIRTUAL_MOUSE_LOG="$2" VIRTUAL_MOUSE_FAULTS="${3:-}" \
        VIRTUAL_MOUSE_CONTROL="$work/control" QT_QPA_PLATFORM=xcb \
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent XDG_RUNTIME_DIR="$work" \
        "$program" >"$work/program.out" 2>"$work/program.err" &
    pid=$!
}
mkfifo "$work/control"

# wait_for_log PATTERN SECONDS: waits until the virtual mouse's log holds
# PATTERN as often as COUNT says (1 when left out).
wait_for_log() {
    local tenths=$(($2 * 10)) count=${3:-1}
    while [ "$(grep -c -- "$1" "$mouse_log")" -lt "$count" ] && [ "$tenths" -gt 0 ]; do
        sleep 0.1
        tenths=$((tenths - 1))
    done
    [ "$(grep -c -- "$1" "$mouse_log")" -ge "$count" ]
}

# finish SECONDS: waits for the program to end and sets status to its exit status.
finish() {
    local tenths=$(($1 * 10))
    while kill -0 "$pid" 2>/dev/null && [ "$tenths" -gt 0 ]; do
        sleep 0.1
        tenths=$((tenths - 1))
    done
    kill -0 "$pid" 2>/dev/null && fail "the program did not end"
    status=0
    wait "$pid" || status=$?
    pid=""
}

# A close request as a window manager sends it: WM_DELETE_WINDOW.
request_close() {
    "$python" "$(dirname "$0")/close-window.py" "$1"
}

# The command codes the program sent, in order (the fourth byte of each report).
sent_codes() {
    awk '$1 == "send" { printf "%s ", $7 }' "$1"
}

# Waits for the program's message box and dismisses it with Enter; the
# program then ends and status holds its exit status.
dismiss_box() {
    local box
    box=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) ||
        fail "no message box appeared"
    [ -n "$box" ] || fail "no message box appeared"
    [ "$(xdotool getwindowname "$box")" != "$title" ] || fail "the main window was shown"
    xdotool windowfocus --sync "$box"
    xdotool key --clearmodifiers Return
    finish 20
}

# ---- Help and the version --------------------------------------------------------
# Printed without a display and without looking for the mouse, status 0.
for option in --help --version; do
    answer=$(env -u DISPLAY -u WAYLAND_DISPLAY LD_PRELOAD="$library" VIRTUAL_MOUSE_DEVICES=6108 \
        VIRTUAL_MOUSE_LOG="$work/asked.log" "$program" "$option" 2>"$work/asked.err") ||
        fail "torvale $option ended with status $?: $(cat "$work/asked.err")"
    case $option in
        --help) [[ "$answer" == "Usage: torvale "* ]] || fail "torvale --help printed: $answer" ;;
        --version) [ "$answer" = "torvale $version" ] || fail "torvale --version printed: $answer" ;;
    esac
    ! grep -qE '^(init|enumerate)' "$work/asked.log" 2>/dev/null || fail "torvale $option looked for the mouse"
done
echo "--help and --version: printed without a display or a mouse, status 0"

# ---- With a mouse --------------------------------------------------------------
start 6108 "$work/with-mouse.log"
window=$(timeout 30 xdotool search --sync --onlyvisible --name "$title_pattern" | head -n 1) ||
    fail "no window titled \"$title\" appeared"
[ -n "$window" ] || fail "no window titled \"$title\" appeared"

load="82 83 84 85 86 87 91 88 8F 05 "
codes=$(sent_codes "$work/with-mouse.log")
[ "${codes:0:${#load}}" = "$load" ] || fail "start-up exchanges were: $codes"
grep -q '^open 7F3A:6108 if2' "$work/with-mouse.log" || fail "the command interface was not opened"
grep -qx 'virtual mouse: plugged ZEP Vanta 4K Wireless on its cable (7F3A:6108)' "$work/program.err" ||
    fail "the virtual mouse did not name the model it plugged: $(cat "$work/program.err")"

# Unplugged: the program hears of it and sends nothing more. Another model
# plugged in is opened and loaded; then the first one comes back.
echo "unplug 0" >"$work/control"
wait_for_log '^unplugged 7F3A:6108' 10 || fail "the mouse was not unplugged"
echo "plug 6207" >"$work/control"
wait_for_log '^open 7F3A:6207 if2' 20 || fail "the receiver plugged in was not opened"
# The program reads the plug from its device monitor, and handles the events
# in the order they came: whatever the unplug made it send lies between the
# two lines, with no clock to trust.
sent_while_gone=$(awk '/^unplugged 7F3A:6108/ { gone = 1; next } /^open 7F3A:6207/ { exit }
                       gone && $1 ~ /^send/ { print }' "$work/with-mouse.log")
[ -z "$sent_while_gone" ] || fail "something was sent while no mouse was in: $sent_while_gone"
wait_for_log '^send 7F3A:6207 if2 \([0-9A-F][0-9A-F] \)\{3\}05 ' 20 || fail "the receiver's mouse was not loaded"
codes=$(awk '$1 == "send" && $2 == "7F3A:6207" { printf "%s ", $7 }' "$work/with-mouse.log")
[ "${codes:0:${#load}}" = "$load" ] || fail "the receiver's mouse was loaded with: $codes"
echo "unplug 1" >"$work/control"
echo "replug 0" >"$work/control"
wait_for_log '^open 7F3A:6108 if2' 20 2 || fail "the mouse plugged back in was not opened again"
wait_for_log '^send 7F3A:6108 if2 \([0-9A-F][0-9A-F] \)\{3\}05 ' 20 2 || fail "the mouse plugged back in was not loaded"
xdotool search --onlyvisible --name "$title_pattern" >/dev/null || fail "the window went away"
echo "unplugged and plugged in: nothing sent meanwhile, each mouse found and loaded"

request_close "$window"
finish 20
[ "$status" -eq 0 ] || fail "closing the window ended the program with status $status"
[ "$(grep -c '^exit$' "$work/with-mouse.log")" -eq 1 ] || fail "the device link was not shut down exactly once"
echo "with a mouse: window shown, settings loaded, closed with status 0"

# ---- Without a mouse -------------------------------------------------------------
: >"$work/titled"
start "" "$work/without-mouse.log"
# Anything mapped with the main window's title, for as long as the program runs.
(
    while kill -0 "$pid" 2>/dev/null; do
        xdotool search --onlyvisible --name "$title_pattern" >>"$work/titled" 2>/dev/null || true
        sleep 0.05
    done
) &
watcher=$!

dismiss_box
wait "$watcher" 2>/dev/null || true
watcher=""

[ "$status" -eq 1 ] || fail "without a mouse the program ended with status $status"
[ ! -s "$work/titled" ] || fail "a window titled \"$title\" was mapped"
[ -z "$(sent_codes "$work/without-mouse.log")" ] || fail "something was sent without a mouse"
[ "$(grep -c '^exit$' "$work/without-mouse.log")" -eq 1 ] || fail "the device link was not shut down exactly once"
echo "without a mouse: \"No Device Found!\" dismissed with Enter, no window, status 1"

# ---- With a mouse the user may not open ---------------------------------------------
start 6107 "$work/denied.log" open_denied
dismiss_box
[ "$status" -eq 1 ] || fail "with a mouse that could not be opened the program ended with status $status"
grep -q '^open-denied /dev/hidraw2$' "$work/denied.log" || fail "the command interface was not tried"
expected="No Device Found! Found the ZEP Vanta 4K Wireless through its receiver (USB 7F3A:6107) but cannot open it: Failed to open a device with path '/dev/hidraw2': Permission denied."
grep -qF "$expected" "$work/program.err" || fail "standard error did not explain: $(cat "$work/program.err")"
grep -q 'udev rule 70-torvale.rules' "$work/program.err" || fail "standard error named no remedy"
echo "a mouse the user may not open: named with the reason and the remedy on standard error, status 1"

# ---- A running program that does not answer --------------------------------------
# A listener on the program's socket that takes calls and never answers, as a
# program stuck on its thread does.
# The earlier runs made the private folder; a socket of theirs may be left.
mkdir -p -m 700 "$work/torvale"
rm -f "$work/torvale/instance"
"$python" -c 'import socket, sys, time
listener = socket.socket(socket.AF_UNIX)
listener.bind(sys.argv[1])
listener.listen(8)
time.sleep(60)' "$work/torvale/instance" &
stuck=$!
for _ in $(seq 50); do [ -S "$work/torvale/instance" ] && break; sleep 0.1; done
[ -S "$work/torvale/instance" ] || fail "the stuck listener did not start"
start 6108 "$work/stuck.log"
finish 15
[ "$status" -eq 2 ] || fail "a start that was not answered ended with status $status"
grep -qx 'Torvale is running but did not answer within 5 seconds.' "$work/program.err" ||
    fail "standard error did not say the running one did not answer: $(cat "$work/program.err")"
kill "$stuck"
stuck=""
echo "a running program that does not answer: said on standard error, status 2"
