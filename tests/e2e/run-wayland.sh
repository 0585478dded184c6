#!/usr/bin/env bash
# The real program natively on Wayland, under a headless sway, with the
# virtual mouse preloaded. Its window maps as an xdg-shell window of its own
# (not through XWayland), floats at a size that fits the output (the tiling
# compositor floats a window of fixed size rather than cut it to a tile); a
# second start hands over to it and ends with status 0. Closed, the program
# ends with status 0.
#
#   run-wayland.sh PROGRAM VIRTUAL_MOUSE_LIBRARY VERSION
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 PROGRAM VIRTUAL_MOUSE_LIBRARY VERSION" >&2
    exit 2
fi
program=$(realpath "$1")
library=$(realpath "$2")
version=$3
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3

source "$here/require-tools.sh"
require_tools sway swaymsg setpriv timeout

title="Torvale v$version"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] || continue
        echo "--- $(basename "$log")" >&2
        tail -n 20 "$log" >&2
    done
    exit 1
}

# sway refuses to run as root; then it runs as the unprivileged "nobody",
# with a runtime folder of its own that the program reaches by path.
compositor="$work/compositor"
mkdir -m 700 "$compositor"
cat >"$compositor/config" <<'EOF'
output HEADLESS-1 mode --custom 1366x768@60Hz
# Activation with a valid token gives the window focus, as most desktops do.
focus_on_window_activation focus
xwayland disable
EOF
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chmod 711 "$work"
    chown -R nobody "$compositor"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
env -u WAYLAND_DISPLAY -u DISPLAY XDG_RUNTIME_DIR="$compositor" HOME="$compositor" WLR_BACKENDS=headless \
    WLR_HEADLESS_OUTPUTS=1 WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${as_user[@]}" sway -c "$compositor/config" >"$work/sway.log" 2>&1 &
pids+=($!)

# wait_until SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds.
wait_until() {
    local tenths=$(($1 * 10))
    shift
    until "$@"; do
        tenths=$((tenths - 1))
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
    done
}
socket_ready() {
    display=$(find "$compositor" -maxdepth 1 -type s -name 'wayland-[0-9]*' | head -n 1)
    SWAYSOCK=$(find "$compositor" -maxdepth 1 -type s -name 'sway-ipc.*.sock' | head -n 1)
    [ -n "$display" ] && [ -n "$SWAYSOCK" ] && swaymsg -s "$SWAYSOCK" -t get_version >/dev/null 2>&1
}
wait_until 20 socket_ready || fail "sway did not start"
export SWAYSOCK

# What sway shows of the program's window: "shell floating|tiled focused|- x y width height",
# then the output's "x y width height"; nothing while there is no such window.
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
              rect["x"], rect["y"], rect["width"], rect["height"])
        print(output["x"], output["y"], output["width"], output["height"])
        return True
    return any(walk(child, floating, output) for child in node.get("nodes", [])) or any(
        walk(child, True, output) for child in node.get("floating_nodes", []))
walk(json.load(sys.stdin), False, None)
' "$title"
}

# start_program [VARIABLE=VALUE...]: the program against the virtual mouse, natively on Wayland.
runtime="$work/runtime"
mkdir -m 700 "$runtime"
program_env=(LD_PRELOAD="$library" VIRTUAL_MOUSE_DEVICES=6108 VIRTUAL_MOUSE_LOG="$work/mouse.log"
    QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$display" XDG_RUNTIME_DIR="$runtime"
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent)

env "${program_env[@]}" "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
shown() { [ -n "$(window_state)" ]; }
wait_until 30 shown || fail "no window titled \"$title\" appeared on the compositor"
read -r shell placement focus x y width height < <(window_state | head -n 1)
read -r output_x output_y output_width output_height < <(window_state | tail -n 1)
[ "$shell" = xdg_shell ] || fail "the window is a $shell window, not a native Wayland one"
[ "$placement" = floating ] || fail "the tiling compositor tiled the window instead of floating it"
[ "$x" -ge "$output_x" ] && [ "$y" -ge "$output_y" ] && [ $((x + width)) -le $((output_x + output_width)) ] &&
    [ $((y + height)) -le $((output_y + output_height)) ] ||
    fail "the window at $x,$y ${width}x$height does not fit the ${output_width}x$output_height output"
echo "native on Wayland: an xdg-shell window, floating, ${width}x$height on the ${output_width}x$output_height output"

# Started again, the second process hands over to the running one and ends.
status=0
env "${program_env[@]}" timeout 30 "$program" >"$work/second.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status"
shown || fail "the window went away"
echo "a second start handed over to the running program and ended with status 0"

swaymsg "[pid=$program_pid] kill" >/dev/null
ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_until 20 ended || fail "the program did not end when its window was closed"
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || fail "closing the window ended the program with status $status"
echo "closed: status 0"
