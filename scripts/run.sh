#!/usr/bin/env bash
# Starts the program. Without a supported mouse attached it runs against the
# virtual mouse, so that there is always something to configure.
#
#   run.sh [BUILD_DIR]        start the program built in BUILD_DIR (build/dev)
#   run.sh --check-display    only check that there is a display to show it on
set -euo pipefail

supported_mouse_attached() {
    local ids="0022 0024 6108 6104 6204 6208 6107 0021 6103 6203 6207"
    local device product
    for device in /sys/bus/hid/devices/*; do
        [ -e "$device" ] || continue
        case "${device##*/}" in
            *:7F3A:*) product=${device##*:7F3A:}; product=${product%%.*}
                      case " $ids " in *" $product "*) return 0 ;; esac ;;
        esac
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
