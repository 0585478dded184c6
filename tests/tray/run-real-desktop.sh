#!/usr/bin/env bash
# The real program against a real desktop from Debian's packages, on a session
# bus and a virtual display of its own: xfce4-panel with only its status tray
# (a StatusNotifierItem watcher and host) and dunst as the notification
# server. The virtual mouse is a Vanta 4K through its receiver at 10 %.
#   - the panel before the program: the icon is drawn in the panel, no window
#     maps, and the low battery reaches dunst;
#   - "Show Torvale" from the icon's menu, opened with the mouse in the
#     panel, shows the window;
#   - the panel restarts: the icon is drawn in the new one;
#   - the panel 5 s after the program (the login race): the program says it
#     waits, the icon is drawn once the panel is there, and no window maps.
#
#   run-real-desktop.sh PROGRAM VIRTUAL_MOUSE_LIBRARY BUS_CONFIG
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 PROGRAM VIRTUAL_MOUSE_LIBRARY BUS_CONFIG" >&2
    exit 2
fi
program=$(realpath "$1")
library=$(realpath "$2")
bus_config=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3

source "$here/../e2e/require-tools.sh"
require_tools xvfb-run Xvfb xauth xdotool timeout dbus-daemon gdbus xfce4-panel dunst
xfconfd=$(ls /usr/lib/*/xfce4/xfconf/xfconfd 2>/dev/null | head -n 1)
[ -x "$xfconfd" ] || { echo "FAIL: xfconfd (package xfconf) cannot be found; scripts/install-deps.sh installs it" >&2; exit 1; }

if [ -z "${TORVALE_E2E_DISPLAY:-}" ]; then
    export TORVALE_E2E_DISPLAY=1
    exec timeout 170 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

source "$here/private-desktop.sh"
private_desktop "$bus_config"
failure_files=("*.err" "*.log" dunst.out maps.out)
export NO_AT_BRIDGE=1
panel_pid=""
mkdir -p "$work/config/xfce4/xfconf/xfce-perchannel-xml" "$work/config/dunst"
# One panel along the top of the screen, 30 px high, holding the status tray.
cat >"$work/config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="30"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
EOF
panel_height=30
# Every notification dunst shows is written down: urgency|summary|body.
cat >"$work/record-notification.sh" <<EOF
#!/bin/sh
printf '%s|%s|%s\n' "\$5" "\$2" "\$3" >>"$work/dunst.out"
EOF
chmod +x "$work/record-notification.sh"
cat >"$work/config/dunst/dunstrc" <<EOF
[global]
    monitor = 0
    origin = bottom-right
[record]
    summary = "*"
    script = $work/record-notification.sh
EOF
: >"$work/dunst.out"

"$xfconfd" >"$work/xfconfd.log" 2>&1 &
pids+=("$!")
dunst -config "$work/config/dunst/dunstrc" >"$work/dunst.log" 2>&1 &
pids+=("$!")

watcher_property() {
    gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher "$1" 2>/dev/null || true
}
# The items the panel's watcher holds, as gdbus prints them.
registered_items() { watcher_property RegisteredStatusNotifierItems; }
host_registered() { watcher_property IsStatusNotifierHostRegistered | grep -q true; }
# Where the icon is drawn in the panel ("X Y"), or nothing: what is new
# against the empty panel.
icon_in_panel() { $python "$here/x11-desktop.py" icon "$panel_height" "$work/empty-panel"; }
# The empty panel, once two grabs half a second apart agree.
grab_empty_panel() {
    $python "$here/x11-desktop.py" grab "$panel_height" "$work/empty-panel"
    sleep 0.5
    $python "$here/x11-desktop.py" grab "$panel_height" "$work/empty-panel.again"
    cmp -s "$work/empty-panel" "$work/empty-panel.again"
}

start_panel() {
    xfce4-panel --disable-wm-check >"$work/panel.log" 2>&1 &
    panel_pid=$!
    pids+=("$panel_pid")
}
stop_panel() {
    kill "$panel_pid"
    wait "$panel_pid" 2>/dev/null || true
    panel_pid=""
    wait_for '! host_registered' 20 || fail "the panel's watcher stays on the bus"
}

# start NAME ARGUMENTS...: the program in the background; its pid in $started.
start() {
    local name=$1
    shift
    LD_PRELOAD="$library" VIRTUAL_MOUSE_DEVICES=6107 VIRTUAL_MOUSE_SETTINGS=battery_raw=13 \
        VIRTUAL_MOUSE_LOG="$work/$name.mouse" QT_QPA_PLATFORM=xcb \
        "$program" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    started=$!
    pids+=("$started")
}

# Every window of the program that maps, from now on.
$python "$here/x11-desktop.py" maps torvale >"$work/maps.out" &
pids+=("$!")
wait_for 'grep -qx ready "$work/maps.out"' 20 || fail "the map watcher did not start"
windows_mapped() { grep -c '^map ' "$work/maps.out" || true; }

# ---- The panel before the program.
start_panel
wait_for host_registered 30 || fail "xfce4-panel's status tray did not come on the bus"
wait_for grab_empty_panel 30 || fail "the empty panel is never drawn the same twice"
start first --hidden
first=$started
wait_for 'registered_items | grep -q "/StatusNotifierItem"' 30 ||
    fail "the item did not register with the panel: $(registered_items)"
wait_for '[ -n "$(icon_in_panel)" ]' 30 || fail "the panel does not draw the icon"
wait_for 'grep -q "^NORMAL|ZEP Vanta 4K Wireless battery low: 10 %" "$work/dunst.out"' 30 ||
    fail "dunst did not get the low-battery notification"
[ "$(windows_mapped)" -eq 0 ] || fail "--hidden with a tray mapped a window"

# ---- A click on the icon in the panel shows the window, and closing hides
# it again; then "Show Torvale" from the menu the panel opens on a right
# click (its first entry) shows it.
read -r x y <<<"$(icon_in_panel)"
xdotool mousemove "$x" "$y" click 1
wait_for '[ -n "$(visible_windows "$first")" ]' 30 || fail "a click on the icon in the panel showed no window"
$python "$here/../e2e/close-window.py" "$(visible_windows "$first" | head -n 1)"
wait_for '[ -z "$(visible_windows "$first")" ]' 30 || fail "closing the window did not hide it"
kill -0 "$first" 2>/dev/null || fail "closing the window ended the program"
xdotool mousemove "$x" "$y" click 3
wait_for '[ "$($python "$here/x11-desktop.py" menus)" -ge 1 ]' 30 || fail "a right click on the icon opened no menu"
xdotool key Down Return
wait_for '[ -n "$(visible_windows "$first")" ]' 30 || fail "\"Show Torvale\" from the panel's menu showed no window"
# Hidden again, so that it covers no part of the panel.
$python "$here/../e2e/close-window.py" "$(visible_windows "$first" | head -n 1)"
wait_for '[ -z "$(visible_windows "$first")" ]' 30 || fail "closing the window did not hide it"
xdotool mousemove 600 600

# ---- The panel restarts: the icon comes back in the new one.
stop_panel
start_panel
wait_for 'registered_items | grep -q "/StatusNotifierItem"' 30 ||
    fail "the item did not register again with the restarted panel: $(registered_items)"
wait_for '[ -n "$(icon_in_panel)" ]' 30 || fail "the restarted panel does not draw the icon"
kill "$first"
wait "$first" 2>/dev/null || true

# ---- The panel 5 s after the program: the login race.
stop_panel
mapped_before=$(windows_mapped)
start late --hidden
late=$started
wait_for 'grep -qx "There is no tray yet: waiting for one in the background." "$work/late.err"' 30 ||
    fail "the program started before the panel does not say it waits: $(cat "$work/late.err")"
sleep 5
start_panel
wait_for host_registered 30 || fail "xfce4-panel's status tray did not come on the bus again"
since=$(date +%s%N)
wait_for 'registered_items | grep -q "/StatusNotifierItem"' 30 ||
    fail "the item did not register with the panel that came late: $(registered_items)"
took=$(( ($(date +%s%N) - since) / 1000000 ))
echo "the item registered within $took ms of the late panel's tray"
# Within a second on an idle machine; a loaded one is given five.
[ "$took" -le 5000 ] || fail "the item took $took ms to reach the panel that came late"
wait_for '[ -n "$(icon_in_panel)" ]' 30 || fail "the panel that came late does not draw the icon"
sleep 1
[ "$(windows_mapped)" -eq "$mapped_before" ] || fail "the program started before the panel mapped a window"
kill -0 "$late" 2>/dev/null || fail "the program started before the panel ended"
echo "PASS"
