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
# in a runtime folder of its own that the clients reach by path.
compositor="$work/compositor"
mkdir -m 700 "$compositor"
cat >"$compositor/config" <<'CONFIG'
output HEADLESS-1 mode --custom 1024x768@60Hz
xwayland disable
CONFIG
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

microseconds() { echo "${EPOCHREALTIME/[.,]/}"; }
wait_until() {
    local deadline=$(($(microseconds) + $1 * 1000000))
    shift
    until "$@"; do
        [ "$(microseconds)" -lt "$deadline" ] || return 1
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
