#!/usr/bin/env bash
# Automatic profiles in the real program on a virtual X display with the
# virtual mouse preloaded: two windows of known WM_CLASS, the focus moved
# between them as a window manager says it (_NET_ACTIVE_WINDOW on the root,
# no window manager running), and the settings each switch writes read from
# the virtual mouse's log. A focus held under a second writes nothing.
#
#   run-follow-x11.sh PROGRAM VIRTUAL_MOUSE_LIBRARY
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 PROGRAM VIRTUAL_MOUSE_LIBRARY" >&2
    exit 2
fi
program=$(realpath "$1")
library=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# Debian's own interpreter, which has the X library bindings.
python=/usr/bin/python3

source "$here/../e2e/require-tools.sh"
require_tools xvfb-run Xvfb xauth timeout

if [ -z "${TORVALE_FOLLOW_DISPLAY:-}" ]; then
    export TORVALE_FOLLOW_DISPLAY=1
    exec timeout 100 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$program" "$library"
fi

work=$(mktemp -d)
pid=""
windows=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    [ -n "$windows" ] && kill "$windows" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

log=$work/mouse.log
fail() {
    echo "FAIL: $*" >&2
    if [ -f "$log" ]; then
        echo "--- writes in the virtual mouse's log" >&2
        writes_from 1 >&2
    fi
    echo "--- the program's standard error" >&2
    cat "$work/program.err" >&2 || true
    exit 1
}

# The profiles and the rules in a home of the test's own.
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
profiles=$XDG_DATA_HOME/torvale/profiles
mkdir -p "$profiles" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
model='"format": "torvale-profile", "version": 1, "model": "ZEP Vanta 4K Wireless"'
echo "{$model, \"settings\": {\"lift_off\": \"high\", \"angle_snapping\": true, \"motion_sync\": false}}" \
    >"$profiles/game.json"
echo "{$model, \"settings\": {\"lift_off\": \"high\", \"angle_snapping\": false, \"motion_sync\": true}}" \
    >"$profiles/desk.json"
echo '{"version": 1, "enabled": true, "rules": [{"application": "shooter", "profile": "game"},
    {"application": "Writer", "profile": "desk"}]}' >"$profiles/rules.json"

# Two windows: a game named by its instance, an editor by its class.
mkfifo "$work/ids"
"$python" "$here/x11-windows.py" make shooter,Shooter scribble,Writer >"$work/ids" &
windows=$!
{ read -r game; read -r editor; } <"$work/ids"
activate() { "$python" "$here/x11-windows.py" activate "$1"; }

LD_PRELOAD="$library" VIRTUAL_MOUSE_DEVICES=6107 VIRTUAL_MOUSE_LOG="$log" QT_QPA_PLATFORM=xcb \
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$program" >"$work/program.out" 2>"$work/program.err" &
pid=$!

# The writes logged from line FIRST on, as "CODE 01 VALUE" (reads and answers left out).
writes_from() {
    [ -f "$log" ] || return 0
    tail -n +"$1" "$log" | awk '$1 == "send" && $7 !~ /^[89A-F]/ { line = $7; for (i = 8; i <= 9; i++) line = line " " $i; print line }'
}
lines() { wc -l <"$log"; }
# wait_for_write PATTERN FIRST SECONDS: a write matching PATTERN logged from line FIRST on.
wait_for_write() {
    local tenths=$(($3 * 10))
    until writes_from "$2" | grep -q -- "$1"; do
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
        tenths=$((tenths - 1))
    done
}

# Loaded: a complete load ends by writing the debounce row back (05).
wait_for_write '^05 ' 1 30 || fail "the program did not load the mouse"
sleep 1
mark=$(($(lines) + 1))
sleep 1.5
[ -z "$(writes_from "$mark")" ] || fail "the program wrote to the mouse before any focus"

# The game takes the focus: after a second, lift-off high (06) and angle snapping (07) on.
mark=$(($(lines) + 1))
activate "$game"
wait_for_write '^07 01 01' "$mark" 10 || fail "the game's profile was not written"
wait_for_write '^06 01 02' "$mark" 5 || fail "the game's lift-off was not written"

# The editor for under a second, then the game again: nothing written.
sleep 1
mark=$(($(lines) + 1))
activate "$editor"
sleep 0.3
activate "$game"
sleep 2.5
[ -z "$(writes_from "$mark")" ] || fail "a focus under a second wrote to the mouse"

# The editor held: angle snapping off, motion sync (11) on; the lift-off it holds already.
mark=$(($(lines) + 1))
activate "$editor"
wait_for_write '^11 01 01' "$mark" 10 || fail "the editor's profile was not written"
wait_for_write '^07 01 00' "$mark" 5 || fail "the editor's angle snapping was not written"
sleep 1
writes_from "$mark" | grep -q '^06 ' && fail "a setting the mouse held was written again"

# No window active: no rule and no default, so back to the settings from before.
mark=$(($(lines) + 1))
activate 0
wait_for_write '^06 01 01' "$mark" 10 || fail "the settings from before were not written back"
wait_for_write '^11 01 00' "$mark" 5 || fail "motion sync was not turned back off"

kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "automatic profiles followed the X11 focus"
