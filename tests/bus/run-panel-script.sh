#!/usr/bin/env bash
# The README's panel script, taken from README.md as it is written, run
# against the real program on a session bus of its own with the virtual mouse
# preloaded (a Vanta 4K through its receiver, at full charge): the script
# prints the charge the program offers, a new line when the battery changes
# (the firmware's level changed through the virtual mouse's control FIFO, the
# program's next reading asked for over the bus in place of its minute), and
# an empty line when the mouse is unplugged.
#
#   run-panel-script.sh PROGRAM VIRTUAL_MOUSE_LIBRARY BUS_CONFIG README
set -euo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 PROGRAM VIRTUAL_MOUSE_LIBRARY BUS_CONFIG README" >&2
    exit 2
fi
program=$(realpath "$1")
library=$(realpath "$2")
bus_config=$(realpath "$3")
readme=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
for tool in dbus-daemon gdbus timeout setsid; do
    command -v "$tool" >/dev/null || {
        echo "FAIL: the check needs $tool, which cannot be found; scripts/install-deps.sh installs it." >&2
        exit 1
    }
done

source "$here/../tray/private-desktop.sh"
private_desktop "$bus_config"
failure_files=(program.err panel.out panel.err)
object=/org/torvale/Torvale1/mouse0

# The first sh block of the README's section on the bus that is a script.
awk '/^## On the session bus/ { section = 1; next }
     section && /^## / { exit }
     section && !inside && /^```sh$/ { inside = 1; first = 1; next }
     inside && /^```$/ { if (script) exit; inside = 0; next }
     inside && first { first = 0; if ($0 != "#!/bin/sh") { inside = 0; next } script = 1 }
     inside && script { print }' "$readme" >"$work/panel.sh"
[ "$(head -n 1 "$work/panel.sh")" = "#!/bin/sh" ] || fail "no script found in the README's section on the bus"

mkfifo "$work/control"
LD_PRELOAD="$library" VIRTUAL_MOUSE_DEVICES=6107 VIRTUAL_MOUSE_SETTINGS=battery_raw=100 \
    VIRTUAL_MOUSE_CONTROL="$work/control" QT_QPA_PLATFORM=offscreen \
    "$program" --hidden >"$work/program.out" 2>"$work/program.err" &
pids+=($!)
owned() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.torvale.Torvale1 2>/dev/null | grep -q true
}
wait_for owned 20 || fail "the program did not take org.torvale.Torvale1"

# Control lines go through a descriptor the program holds open for reading.
exec 3>"$work/control"
setsid sh "$work/panel.sh" >"$work/panel.out" 2>"$work/panel.err" &
panel=$!
pids+=(-"$panel")
# The lines printed so far, each ended by '|'.
lines_are() {
    [ "$(tr '\n' '|' <"$work/panel.out")" = "$1" ]
}
wait_for 'lines_are "🖱 100 %|"' 10 || fail "the script did not print the charge at its start"

echo "set 0 battery_raw=65" >&3
refresh() {
    gdbus call --session --dest org.torvale.Torvale1 --object-path "$object" \
        --method org.torvale.Torvale1.Mouse.Refresh >/dev/null 2>&1 || true
}
# The control line is taken when the program next reads its device monitor,
# which the FIFO wakes; a reading asked for before then reads 100 % again.
wait_for 'refresh; lines_are "🖱 100 %|🖱 50 %|"' 10 || fail "the script did not print the new charge"

echo "unplug 0" >&3
wait_for 'lines_are "🖱 100 %|🖱 50 %||"' 10 || fail "the script did not clear the charge when the mouse went"
grep -q "owns org.torvale.Torvale1" "$work/program.err" && fail "the program did not own the name"
echo "the panel script printed: $(tr '\n' '|' <"$work/panel.out")"
