#!/usr/bin/env bash
# The KWin watcher against a real KWin on a virtual output: KWin and the
# watcher (focus_follow) share a session bus of the test's own, the watcher
# loads its script into KWin, and two windows of distinct app_id take the
# focus in turn; the watcher must report each application in order.
#
#   run-kwin.sh FOCUS_FOLLOW FOCUS_CLIENT SESSION_BUS_CONFIG
# Ends with status 77 (counted as skipped) when KWin cannot be run here.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 FOCUS_FOLLOW FOCUS_CLIENT SESSION_BUS_CONFIG" >&2
    exit 2
fi
follow=$(realpath "$1")
client=$(realpath "$2")
bus_config=$(realpath "$3")

skip() {
    echo "SKIP: $*" >&2
    exit 77
}
for tool in kwin_wayland dbus-daemon gdbus setpriv; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
# KWin runs as a user of its own, as the watcher does: KWin reads the
# watcher's script from the watcher's private runtime folder.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    id nobody >/dev/null 2>&1 || skip "KWin is not run as root here, and there is no user \"nobody\" to run it as"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

work=$(mktemp -d)
pids=()
bus_pid=
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../support/headless-sway.sh"  # fail and wait_until

runtime="$work/runtime"
mkdir -m 700 "$runtime"
# The installed kwin_wayland asks for a file capability that a container's
# bounding set may lack, which stops it before it starts: a copy without it
# runs the same compositor.
cp /usr/bin/kwin_wayland "$work/kwin_wayland"
if [ ${#as_user[@]} -gt 0 ]; then
    chmod 711 "$work"
    chown -R nobody "$runtime"
fi
bus_address=
{ read -r bus_address && read -r bus_pid; } < <("${as_user[@]}" dbus-daemon --fork --print-address=1 --print-pid=1 \
    --config-file="$bus_config")
[ -n "$bus_address" ] || skip "dbus-daemon did not start"
# A command in the test's session: its bus and runtime folder, its user.
in_session=(env -u DISPLAY -u WAYLAND_DISPLAY -u SWAYSOCK -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME
    -u XDG_STATE_HOME XDG_RUNTIME_DIR="$runtime" HOME="$runtime"
    DBUS_SESSION_BUS_ADDRESS="$bus_address" "${as_user[@]}")

"${in_session[@]}" "$work/kwin_wayland" --virtual --no-lockscreen --socket wayland-torvale --width 1024 --height 768 \
    >"$work/kwin.log" 2>&1 &
pids+=($!)
kwin_ready() {
    [ -S "$runtime/wayland-torvale" ] &&
        "${in_session[@]}" gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.NameHasOwner org.kde.KWin 2>/dev/null | grep -q true
}
if ! wait_until 30 kwin_ready; then
    echo "--- kwin.log" >&2
    tail -n 20 "$work/kwin.log" >&2
    skip "KWin did not start on a virtual output here"
fi

"${in_session[@]}" env XDG_CURRENT_DESKTOP=KDE WAYLAND_DISPLAY=wayland-torvale "$follow" \
    >"$work/follow.out" 2>"$work/follow.log" &
pids+=($!)

# heard LINE...: the watcher has printed exactly these lines so far.
heard() { [ "$(cat "$work/follow.out")" = "$(printf '%s\n' "$@")" ]; }
# KWin deactivates one window before it activates the next: the "-" between
# two applications is left out of what is compared.
heard_applications() {
    [ "$(tail -n +3 "$work/follow.out" | grep -vx -- -)" = "$(printf '%s\n' "$@")" ]
}
expect() {
    wait_until 15 "$@" ||
        fail "the watcher printed \"$(tr '\n' ' ' <"$work/follow.out")\", not \"${*:2}\""
}
# No window yet: no application has the focus.
expect heard "backend KWin" "-"
echo "the script runs in KWin, with no window active"

start_client() {
    "${in_session[@]}" env QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-torvale "$client" "$1" >"$work/$1.log" 2>&1 &
    pids+=($!)
    client_pid=$!
}
start_client org.torvale.FocusAlpha
expect heard_applications org.torvale.FocusAlpha
start_client org.torvale.FocusBeta
beta=$client_pid
expect heard_applications org.torvale.FocusAlpha org.torvale.FocusBeta
echo "each new window reported as KWin activated it"

kill "$beta"
expect heard_applications org.torvale.FocusAlpha org.torvale.FocusBeta org.torvale.FocusAlpha
echo "the window that kept the focus reported when the other closed"
