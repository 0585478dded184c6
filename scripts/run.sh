#!/usr/bin/env bash
# Starts the program. Without a supported mouse attached it runs against the
# virtual mouse, so that there is always something to configure.
#
#   run.sh [BUILD_DIR]        start the program built in BUILD_DIR (build/dev)
#   run.sh --check-display    only check that there is a display to show it on
set -euo pipefail

# Whether a mouse the program supports is attached: one whose vendor and
# product id the udev rule grants, which the build makes from the model table.
supported_mouse_attached() {
    local rules=("$build"/packaging/*-torvale.rules) ids device id
    if [ ! -e "${rules[0]}" ]; then
        echo "The udev rule is not built in $build (cmake --build --preset dev --target udev_rule)." >&2
        exit 1
    fi
    # VENDOR:PRODUCT in upper case, as the HID devices are named.
    ids=$(sed -n 's/.*idVendor}=="\([0-9a-fA-F]*\)".*idProduct}=="\([0-9a-fA-F]*\)".*/\1:\2/p' "${rules[0]}" |
        tr 'a-f' 'A-F')
    for device in /sys/bus/hid/devices/*; do
        [ -e "$device" ] || continue
        # BUS:VENDOR:PRODUCT.INSTANCE
        id=${device##*/}
        id=${id#*:}
        id=${id%%.*}
        grep -qxF "$id" <<<"$ids" && return 0
    done
    return 1
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "Run it from a desktop session, or on a virtual display, where it is drawn but not seen:" >&2
    echo "    xvfb-run -a make run" >&2
    exit 1
fi
[ "${1:-}" = --check-display ] && exit 0

build=${1:-build/dev}
program="$build/app/torvale"
virtual="$build/virtual-mouse/libzep-virtual-mouse.so"

if supported_mouse_attached; then
    exec "$program"
fi
# The virtual mouse names the model it plugs as it starts.
echo "No supported mouse is attached: starting against the virtual mouse."
export VIRTUAL_MOUSE_DEVICES=${VIRTUAL_MOUSE_DEVICES:-6107}
LD_PRELOAD="$virtual${LD_PRELOAD:+:$LD_PRELOAD}" exec "$program"
