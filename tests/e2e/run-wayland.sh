#!/usr/bin/env bash
# The real program natively on Wayland, under a headless sway, with the
# virtual mouse preloaded. Its window maps as an xdg-shell window of its own
# (not through XWayland), floats at a size that fits the output (the tiling
# compositor floats a window of fixed size rather than cut it to a tile).
# A launcher's window then maps over it and takes the focus. A second start
# without an activation token hands over to the running program, ends with
# status 0 and leaves the focus with the launcher; one with a token from the
# launcher, as a launcher starts a program, brings the window to the front:
# it has the focus. Closed, the program ends with status 0.
#
#   run-wayland.sh PROGRAM VIRTUAL_MOUSE_LIBRARY VERSION LAUNCHER
# LAUNCHER is the test's launcher (e2e/wayland/launcher.cpp), or
# "missing:PACKAGES" when it could not be built.
set -euo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 PROGRAM VIRTUAL_MOUSE_LIBRARY VERSION LAUNCHER" >&2
    exit 2
fi
program=$(realpath "$1")
library=$(realpath "$2")
version=$3
if [[ $4 == missing:* ]]; then
    echo "FAIL: the check's launcher was not built: it needs ${4#missing:}." >&2
    echo "scripts/install-deps.sh installs them." >&2
    exit 1
fi
launcher=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3

source "$here/require-tools.sh"
require_tools sway swaymsg setpriv timeout

title="Torvale v$version"
work=$(mktemp -d)
pids=()
cleanup() {
    exec 3>&- # the launcher's requests
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

source "$here/../support/headless-sway.sh"
start_headless_sway <<'EOF'
output HEADLESS-1 mode --custom 1366x768@60Hz
# sway's default only marks a window that asks to be activated urgent; a
# desktop gives it the focus when its token is valid, and so does this one.
focus_on_window_activation focus
xwayland disable
EOF

# What sway shows of a client's window titled $1: "shell floating|tiled
# focused|- urgent|- x y width height", then the output's "x y width height";
# nothing while there is no such window.
window_state() {
    swaymsg -t get_tree | "$python" -c '
import json, sys
title = sys.argv[1]
def walk(node, floating, output):
    if node.get("type") == "output":
        output = node["rect"]
    if node.get("name") == title and node.get("type") in ("con", "floating_con") and node.get("pid"):
        rect = node["rect"]
        print(node.get("shell"), "floating" if floating else "tiled", "focused" if node.get("focused") else "-",
              "urgent" if node.get("urgent") else "-", rect["x"], rect["y"], rect["width"], rect["height"])
        print(output["x"], output["y"], output["width"], output["height"])
        return True
    return any(walk(child, floating, output) for child in node.get("nodes", [])) or any(
        walk(child, True, output) for child in node.get("floating_nodes", []))
walk(json.load(sys.stdin), False, None)
' "$1"
}
shown() { [ -n "$(window_state "$1")" ]; }
# focused TITLE: the window titled TITLE has the focus.
focused() {
    local state shell placement focus
    state=$(window_state "$1")
    read -r shell placement focus _ <<<"$state" && [ "$focus" = focused ]
}

# The program's environment: the virtual mouse, natively on Wayland, no session bus.
runtime="$work/runtime"
mkdir -m 700 "$runtime"
program_env=(LD_PRELOAD="$library" VIRTUAL_MOUSE_DEVICES=6108 VIRTUAL_MOUSE_LOG="$work/mouse.log"
    QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$display" XDG_RUNTIME_DIR="$runtime"
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent)

env -u XDG_ACTIVATION_TOKEN "${program_env[@]}" "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
wait_until 30 shown "$title" || fail "no window titled \"$title\" appeared on the compositor"
state=$(window_state "$title")
{
    read -r shell placement _ _ x y width height
    read -r output_x output_y output_width output_height
} <<<"$state"
[ "$shell" = xdg_shell ] || fail "the window is a $shell window, not a native Wayland one"
[ "$placement" = floating ] || fail "the tiling compositor tiled the window instead of floating it"
[ "$x" -ge "$output_x" ] && [ "$y" -ge "$output_y" ] && [ $((x + width)) -le $((output_x + output_width)) ] &&
    [ $((y + height)) -le $((output_y + output_height)) ] ||
    fail "the window at $x,$y ${width}x$height does not fit the ${output_width}x$output_height output"
echo "native on Wayland: an xdg-shell window, floating, ${width}x$height on the ${output_width}x$output_height output"

# The launcher's window maps over the program's and takes the focus; each
# line written to it asks it for a token, which it writes to $work/tokens.
launcher_title="Launcher"
mkfifo "$work/requests"
env WAYLAND_DISPLAY="$display" XDG_RUNTIME_DIR="$runtime" \
    "$launcher" "$launcher_title" <"$work/requests" >"$work/tokens" 2>"$work/launcher.log" &
launcher_pid=$!
pids+=("$launcher_pid")
exec 3>"$work/requests"
wait_until 10 focused "$launcher_title" || fail "the launcher's window did not take the focus"
focused "$title" && fail "the program's window kept the focus under the launcher's"
echo "the launcher's window has the focus, over the program's"

# second_start [VARIABLE=VALUE...]: the program started again; it hands over
# to the running one and ends with status 0.
second_start() {
    local status=0
    env -u XDG_ACTIVATION_TOKEN "${program_env[@]}" "$@" timeout 30 "$program" >"$work/second.log" 2>&1 ||
        status=$?
    [ "$status" -eq 0 ] || fail "the second start ended with status $status"
    shown "$title" || fail "the window went away"
}

# urgent TITLE: the window titled TITLE is marked urgent.
urgent() {
    local state shell placement focus mark
    state=$(window_state "$1")
    read -r shell placement focus mark _ <<<"$state" && [ "$mark" = urgent ]
}
# launcher_focused: the launcher's window takes the focus back, as a click
# on it would.
launcher_focused() {
    swaymsg "[title=\"^$launcher_title\$\"] focus" >/dev/null
    wait_until 5 focused "$launcher_title" || fail "the launcher's window did not take the focus back"
}

# Without a token from a launcher, the program asks sway for a token of its
# own, for its own surface and with no input serial, and activates its
# window with it. wlroots checks a token against the seat only when it names
# one, so sway takes it and does as focus_on_window_activation says: under
# this check's "focus", the window comes to the front.
second_start
wait_until 5 focused "$title" || fail "a second start without a token did not bring the window to the front"
echo "a second start without a token handed over, ended with status 0 and brought the window to the front"

# Under sway's own default, "urgent", the same request marks the window
# urgent and leaves the focus with the launcher: the user's attention is
# asked for, never nothing done.
launcher_focused
swaymsg focus_on_window_activation urgent >/dev/null
second_start
wait_until 5 urgent "$title" || fail "a second start without a token, where the compositor only marks windows urgent, did not mark the window urgent"
# The program asks once more 1.5 s after the hand-over, as the window is
# still not active: under this policy, that too leaves the focus where it is
# (and the policy is not put back before it has been asked).
if wait_until 3 focused "$title"; then
    fail "a window marked urgent took the focus from the launcher"
fi
focused "$launcher_title" || fail "a window marked urgent took the focus from the launcher"
echo "where the compositor only marks windows urgent, a second start without a token marked the window urgent"
swaymsg focus_on_window_activation focus >/dev/null

# With the launcher's token, the window comes to the front.
launcher_focused
kill -0 "$launcher_pid" 2>/dev/null || fail "the launcher has ended"
echo >&3
has_token() { [ -s "$work/tokens" ]; }
wait_until 5 has_token || fail "the launcher gave no activation token"
token=$(head -n 1 "$work/tokens")
second_start XDG_ACTIVATION_TOKEN="$token"
wait_until 5 focused "$title" || fail "a second start with an activation token did not bring the window to the front"
echo "a second start with the launcher's activation token brought the window to the front"

# Closed while the launcher stays (the cleanup ends it).
swaymsg "[pid=$program_pid] kill" >/dev/null
ended() { ! kill -0 "$program_pid" 2>/dev/null; }
if ! wait_until 20 ended; then
    shown "$title" && fail "the window did not close when the compositor asked it to"
    fail "the program did not end when its window was closed"
fi
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || fail "closing the window ended the program with status $status"
echo "closed: status 0"
