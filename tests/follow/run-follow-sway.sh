#!/usr/bin/env bash
# Automatic profiles end to end on a real headless sway: starts sway, then
# test_follow_sway, which moves the focus with swaymsg and checks the virtual
# mouse after each move.
#
#   run-follow-sway.sh TEST_FOLLOW_SWAY
# Ends with status 77 (counted as skipped) when sway cannot be run here.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 TEST_FOLLOW_SWAY" >&2
    exit 2
fi
check=$(realpath "$1")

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
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CURRENT_DESKTOP QT_QPA_PLATFORM=offscreen \
    CLIENT_WAYLAND_DISPLAY="$display" CLIENT_RUNTIME_DIR="$runtime" "$check"
