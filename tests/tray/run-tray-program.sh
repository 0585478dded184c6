#!/usr/bin/env bash
# The real program with and without a tray, on a session bus of its own and a
# virtual display, with the virtual mouse preloaded (a Vanta 4K through its
# receiver):
#   - no tray on the bus: --hidden says on standard error that it waits for
#     one and shows no window; a second start ends with status 0 and shows
#     the first one's window, once; a start with a profile file ends with
#     status 0 and the first one asks whether to load it; closing the window
#     ends the program with status 0, as it always did without a tray;
#   - a tray: --hidden registers the item and shows no window; a second start
#     ends with status 0 and shows the first one's window; closing hides it
#     and the program keeps running; "Quit" from the item's menu ends it
#     with status 0;
#   - a tray that comes after the program (the login race): while it waits
#     the low battery is told by a notification; the item registers once the
#     watcher is there with its host (also when the host registers after the
#     watcher came), or once an X11 tray takes the tray selection; no window;
#   - no mouse: with a tray, --hidden shows no box and waits in the tray
#     ("No mouse") until a mouse is plugged in, then shows it; without a
#     tray, --hidden waits too, without a box; started without --hidden,
#     "No Device Found!" ends it with status 1.
#
#   run-tray-program.sh PROGRAM VIRTUAL_MOUSE_LIBRARY DESKTOP_HOST BUS_CONFIG
set -euo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 PROGRAM VIRTUAL_MOUSE_LIBRARY DESKTOP_HOST BUS_CONFIG" >&2
    exit 2
fi
waiting_line="There is no tray yet: waiting for one in the background."
program=$(realpath "$1")
library=$(realpath "$2")
host=$(realpath "$3")
bus_config=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3

source "$here/../e2e/require-tools.sh"
require_tools xvfb-run Xvfb xauth xdotool timeout dbus-daemon gdbus

if [ -z "${TORVALE_E2E_DISPLAY:-}" ]; then
    export TORVALE_E2E_DISPLAY=1
    exec timeout 150 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

source "$here/private-desktop.sh"
private_desktop "$bus_config"
failure_files=("*.err" host.out)
host_pid=""

start_host() {
    [ -n "$host_pid" ] && { kill "$host_pid"; wait "$host_pid" 2>/dev/null || true; }
    : >"$work/host.out"
    "$host" "$@" >"$work/host.out" &
    host_pid=$!
    pids+=("$host_pid")
    wait_for 'grep -qx ready "$work/host.out"' 10 || fail "desktop_host did not start"
}

# start NAME ARGUMENTS...: the program in the background; its pid in $started.
# MICE names the virtual mice (a Vanta 4K through its receiver when unset);
# lines written to $work/control plug them in while it runs.
start() {
    local name=$1
    shift
    LD_PRELOAD="$library" VIRTUAL_MOUSE_DEVICES="${MICE-6107}" VIRTUAL_MOUSE_LOG="$work/$name.log" \
        VIRTUAL_MOUSE_CONTROL="$work/control" QT_QPA_PLATFORM=xcb \
        "$program" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    started=$!
    pids+=("$started")
}

# ends PID STATUS SECONDS: the process ends within the time, with that status.
ends() {
    local status=0
    wait_for '! kill -0 '"$1"' 2>/dev/null' "$3" || fail "process $1 still runs after $3 s"
    wait "$1" || status=$?
    [ "$status" -eq "$2" ] || fail "process $1 ended with status $status, expected $2"
}

mkfifo "$work/control"

# item_tooltip ITEM: the tooltip of the item, as gdbus prints it.
item_tooltip() {
    gdbus call --session --dest "$1" --object-path /StatusNotifierItem \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem ToolTip 2>/dev/null || true
}

# quit_from_menu ITEM: clicks "Quit" in the item's menu.
quit_from_menu() {
    local layout quit
    layout=$(gdbus call --session --dest "$1" --object-path /MenuBar \
        --method com.canonical.dbusmenu.GetLayout -- 0 -1 '[]') || fail "no menu on the item"
    quit=$(grep -oE "\(([0-9]+), \{[^}]*'label': <'_Quit'>" <<<"$layout" | grep -oE '^\([0-9]+' | tr -d '(')
    [ -n "$quit" ] || fail "no Quit in the menu: $layout"
    gdbus call --session --dest "$1" --object-path /MenuBar \
        --method com.canonical.dbusmenu.Event "$quit" clicked '<0>' 0 >/dev/null || fail "Quit could not be clicked"
}

# ---- No tray yet: --hidden waits for one, without a window.
start_host --no-tray
start first --hidden
first=$started
wait_for 'grep -qx "$waiting_line" "$work/first.err"' 30 || fail "--hidden without a tray does not say it waits"
sleep 1
[ -z "$(visible_windows "$first")" ] || fail "--hidden without a tray shows a window"
[ "$(grep -cx "$waiting_line" "$work/first.err")" -eq 1 ] || fail "waiting is said more than once: $(cat "$work/first.err")"
start second
ends "$started" 0 30
wait_for '[ -n "$(visible_windows "$first")" ]' 30 || fail "a second start does not show the waiting one's window"
[ "$(visible_windows "$first" | wc -l)" -eq 1 ] || fail "the first program should keep its one window"
# A profile handed to a later start: that start ends with status 0 and the
# first program asks whether to load it (its question box is "Torvale").
printf '%s\n' '{"format": "torvale-profile", "version": 1, "model": "ZEP Vanta 4K Wireless", "settings": {}}' \
    >"$work/game.json"
start third "$work/game.json"
ends "$started" 0 30
question() {
    for id in $(visible_windows "$first"); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = Torvale ] && { echo "$id"; return; }
    done
    true
}
wait_for '[ -n "$(question)" ]' 30 || fail "the first program did not offer the profile handed to a later start"
$python "$here/../e2e/close-window.py" "$(question)"
wait_for '[ -z "$(question)" ]' 30 || fail "the question about the profile did not close"
$python "$here/../e2e/close-window.py" "$(visible_windows "$first" | head -n 1)"
ends "$first" 0 30

# ---- A tray.
start_host
start first --hidden
first=$started
wait_for 'grep -q "^item " "$work/host.out"' 30 || fail "the tray item did not register"
sleep 1
[ -z "$(visible_windows "$first")" ] || fail "--hidden with a tray shows the window"
start second
ends "$started" 0 30
wait_for '[ -n "$(visible_windows "$first")" ]' 30 || fail "a second start does not show the first one's window"
$python "$here/../e2e/close-window.py" "$(visible_windows "$first" | head -n 1)"
wait_for '[ -z "$(visible_windows "$first")" ]' 30 || fail "closing does not hide the window"
wait_for 'grep -q "^notify 1 Torvale is still running in the tray" "$work/host.out"' 10 ||
    fail "the first hide says nothing"
sleep 1
kill -0 "$first" 2>/dev/null || fail "closing the window ended the program"

item=$(grep -m1 "^item " "$work/host.out" | cut -d' ' -f2)
quit_from_menu "$item"
ends "$first" 0 30

# ---- A tray that comes after the program: the login race. The host is
# started only once the program says it waits; the item must register
# within a second of it (more allowed on a loaded machine); no window, and
# the low battery is told while it waits.
login_race() {
    local name=$1
    shift
    start_host --no-tray
    VIRTUAL_MOUSE_SETTINGS=battery_raw=13 start "$name" --hidden
    local pid=$started
    wait_for 'grep -qx "$waiting_line" "$work/$name.err"' 30 || fail "$name: --hidden before the tray does not say it waits"
    wait_for 'grep -qx "notify 1 ZEP Vanta 4K Wireless battery low: 10 %" "$work/host.out"' 30 ||
        fail "$name: no low-battery notification while waiting for the tray"
    grep -q "^item " "$work/host.out" && fail "$name: an item registered with no tray there"
    "$@"
    [ -z "$(visible_windows "$pid")" ] || fail "$name: a window was shown while waiting for the tray"
    kill -0 "$pid" 2>/dev/null || fail "$name: the program ended while waiting for the tray"
    login_race_pid=$pid
}

# The watcher comes with its host.
came_with_host() {
    start_host
    local since took
    since=$(date +%s%N)
    wait_for 'grep -q "^item " "$work/host.out"' 20 || fail "the tray that came late never got the item"
    took=$(( ($(date +%s%N) - since) / 1000000 ))
    echo "the item registered within $took ms of the tray's coming"
    # Within a second on an idle machine; a loaded one is given five.
    [ "$took" -le 5000 ] || fail "the item took $took ms to reach the tray that came late"
}
login_race late came_with_host
item=$(grep -m1 "^item " "$work/host.out" | cut -d' ' -f2)
wait_for 'item_tooltip "$item" | grep -q "ZEP Vanta 4K Wireless: 10 %"' 10 || fail "the late item's tooltip: $(item_tooltip "$item")"
quit_from_menu "$item"
ends "$login_race_pid" 0 30

# The watcher comes first and its host registers a second later: the item
# waits for the host.
host_after_watcher() {
    start_host --host-after 1000
    wait_for 'grep -q "^item " "$work/host.out"' 20 || fail "the item never registered once the host came"
    grep -m1 -E "^(host|item )" "$work/host.out" | grep -qx host || fail "the item registered before the host: $(cat "$work/host.out")"
}
login_race later_host host_after_watcher
quit_from_menu "$(grep -m1 "^item " "$work/host.out" | cut -d' ' -f2)"
ends "$login_race_pid" 0 30

# An X11 tray of the older kind takes the tray selection: the icon docks.
x11_tray() {
    $python "$here/x11-tray-manager.py" >"$work/x11-tray.out" 2>"$work/x11-tray.err" &
    x11_tray_pid=$!
    pids+=("$x11_tray_pid")
    wait_for 'grep -q "^dock " "$work/x11-tray.out"' 20 || fail "the icon never asked the X11 tray to dock it"
}
login_race x11 x11_tray
kill "$login_race_pid"
wait "$login_race_pid" 2>/dev/null || true
# The selection is given up with its owner, for the checks below.
kill "$x11_tray_pid"
wait "$x11_tray_pid" 2>/dev/null || true

# ---- No mouse and no tray: --hidden waits for both without a box, and the
# mouse plugged in is loaded and its low battery told; without --hidden
# "No Device Found!" ends it. In a German session: the window speaks German,
# standard error stays English.
start_host --no-tray
MICE="" VIRTUAL_MOUSE_SETTINGS=battery_raw=13 LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 start lonely --hidden
lonely=$started
wait_for 'grep -qx "$waiting_line" "$work/lonely.err"' 30 ||
    fail "--hidden without a mouse or a tray does not say in English that it waits: $(cat "$work/lonely.err")"
sleep 1
[ -z "$(visible_windows "$lonely")" ] || fail "--hidden without a mouse or a tray showed a window or a box"
kill -0 "$lonely" 2>/dev/null || fail "--hidden without a mouse or a tray ended the program"
echo "plug 6107" >"$work/control"
wait_for 'grep -q "^notify 1 .*10 %" "$work/host.out"' 30 || fail "the mouse plugged in while waiting was not read"
[ -z "$(visible_windows "$lonely")" ] || fail "the mouse plugged in while waiting showed a window"
start second
ends "$started" 0 30
wait_for '[ -n "$(visible_windows "$lonely")" ]' 30 || fail "a second start does not show the waiting one's window"
$python "$here/../e2e/close-window.py" "$(visible_windows "$lonely" | head -n 1)"
ends "$lonely" 0 30

MICE="" LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 start lonely
lonely=$started
wait_for '[ -n "$(visible_windows "$lonely")" ]' 30 || fail "without a mouse nothing was shown"
box=$(visible_windows "$lonely" | head -n 1)
[ "$(visible_windows "$lonely" | wc -l)" -eq 1 ] || fail "more than the box was shown"
xdotool windowfocus --sync "$box"
xdotool key --clearmodifiers Return
ends "$lonely" 1 30

# ---- No mouse and a tray: --hidden waits in the tray, without a box.
start_host
MICE="" start waiting --hidden
waiting=$started
wait_for 'grep -q "^item " "$work/host.out"' 30 || fail "without a mouse the tray item did not register"
item=$(grep -m1 "^item " "$work/host.out" | cut -d' ' -f2)
wait_for 'item_tooltip "$item" | grep -q "No mouse"' 10 || fail "the tray does not say No mouse: $(item_tooltip "$item")"
sleep 1
[ -z "$(visible_windows "$waiting")" ] || fail "--hidden without a mouse showed a window or a box"
kill -0 "$waiting" 2>/dev/null || fail "--hidden without a mouse ended the program"
echo "plug 6107" >"$work/control"
wait_for 'item_tooltip "$item" | grep -q "ZEP Vanta 4K Wireless: 80 %"' 30 ||
    fail "the mouse plugged in is not shown in the tray: $(item_tooltip "$item")"
[ -z "$(visible_windows "$waiting")" ] || fail "the mouse plugged in showed a window"
quit_from_menu "$item"
ends "$waiting" 0 30
echo "PASS"
