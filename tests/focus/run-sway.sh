#!/usr/bin/env bash
# The sway watcher against a real headless sway: two windows of distinct
# app_id map in turn, then swaymsg moves the focus between them, and the
# watcher (focus_follow) must report each application in order.
#
#   run-sway.sh FOCUS_FOLLOW FOCUS_CLIENT
# Ends with status 77 (counted as skipped) when sway cannot be run here.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 FOCUS_FOLLOW FOCUS_CLIENT" >&2
    exit 2
fi
follow=$(realpath "$1")
client=$(realpath "$2")

skip() {
    echo "SKIP: $*" >&2
    exit 77
}
for tool in sway swaymsg setpriv; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
if [ "$(id -u)" -eq 0 ] && ! id nobody >/dev/null 2>&1; then
    skip "sway refuses to run as root, and there is no user \"nobody\" to run it as"
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../support/headless-sway.sh"
start_headless_sway <<'CONFIG'
output HEADLESS-1 mode --custom 1024x768@60Hz
xwayland disable
CONFIG

runtime="$work/runtime"
mkdir -m 700 "$runtime"
env -u DISPLAY -u WAYLAND_DISPLAY SWAYSOCK="$SWAYSOCK" "$follow" >"$work/follow.out" 2>"$work/follow.log" &
pids+=($!)

# heard LINE...: the watcher has printed exactly these lines so far.
heard() { [ "$(cat "$work/follow.out")" = "$(printf '%s\n' "$@")" ]; }
expect() {
    wait_until 10 heard "$@" ||
        fail "the watcher printed \"$(tr '\n' ' ' <"$work/follow.out")\", not \"$*\""
}
# An empty workspace at the start: no application has the focus.
expect "backend sway" "-"
echo "started on sway, with no window focused"

start_client() {
    env QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$display" XDG_RUNTIME_DIR="$runtime" "$client" "$1" \
        >"$work/$1.log" 2>&1 &
    pids+=($!)
}
start_client org.torvale.FocusAlpha
expect "backend sway" "-" org.torvale.FocusAlpha
start_client org.torvale.FocusBeta
expect "backend sway" "-" org.torvale.FocusAlpha org.torvale.FocusBeta
echo "each new window reported as it took the focus"

swaymsg '[app_id="^org\.torvale\.FocusAlpha$"] focus' >/dev/null
expect "backend sway" "-" org.torvale.FocusAlpha org.torvale.FocusBeta org.torvale.FocusAlpha
swaymsg '[app_id="^org\.torvale\.FocusBeta$"] focus' >/dev/null
expect "backend sway" "-" org.torvale.FocusAlpha org.torvale.FocusBeta org.torvale.FocusAlpha org.torvale.FocusBeta
echo "swaymsg moved the focus and each move was reported"

swaymsg 'workspace 2' >/dev/null
expect "backend sway" "-" org.torvale.FocusAlpha org.torvale.FocusBeta org.torvale.FocusAlpha org.torvale.FocusBeta "-"
swaymsg 'workspace 1' >/dev/null
expect "backend sway" "-" org.torvale.FocusAlpha org.torvale.FocusBeta org.torvale.FocusAlpha org.torvale.FocusBeta "-" \
    org.torvale.FocusBeta
echo "an empty workspace is no application, and coming back reports the window again"
