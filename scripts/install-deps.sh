#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need, when
# any is missing. Runs apt-get directly as root, through sudo otherwise.
#   install-deps.sh           what make run and make test need
#   install-deps.sh windows   that, and the cross build with its Wine tests
#   install-deps.sh fuzz      that, and clang for the fuzz targets
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    clang-format        # make test checks the sources against .clang-format
    ninja-build         # the presets' generator
    libxkbcommon-dev    # looked for by Qt's Gui package when it is configured
    qt6-base-dev libhidapi-dev libgtest-dev
    qt6-charts-dev      # the Battery window's charts
    libqt6opengl6-dev   # Qt Charts' CMake package looks for Qt OpenGL, which its package leaves out
    libxcb1-dev         # the tray selection of X11 desktops, watched for a tray that comes late
    qt6-wayland         # the window drawn natively on a Wayland session
    libudev-dev         # the window hears of mice coming and going
    xvfb xauth xdotool python3 python3-xlib
    fonts-dejavu-core   # the circled button numbers and the lightning sign
    fonts-liberation    # a serif narrow enough for the model names
    fonts-wqy-microhei  # the Chinese texts
    desktop-file-utils appstream lintian dpkg-dev fakeroot file   # the Debian package and its checks
    libcli11-dev nlohmann-json3-dev  # torvalectl: its arguments and its profiles
    valgrind            # the memory check of the real program
    qt6-l10n-tools qt6-tools-dev   # lupdate and lrelease for the window's catalogues
    qt6-translations-l10n          # Qt's own texts (standard dialogs) in the session's language
    tmux                # torvalectl's completion, typed with Tab into an interactive bash
    dbus-daemon         # the tray's tests run on a session bus of their own
    libglib2.0-bin      # gdbus: the tray's end-to-end check clicks its menu over D-Bus, and the README's panel script reads the mouse
    xfce4-panel xfconf  # a real tray host (the panel's status tray) for the tray's end-to-end checks
    dunst               # a real notification server for the same checks
    sway                # the Wayland end-to-end check: a headless compositor
    qt6-declarative-dev # the KWin watcher's script, run by its tests in a JavaScript engine
    kwin-wayland        # the KWin watcher against a real KWin, on a virtual output
    libwayland-dev wayland-protocols  # the window's own activation tokens on Wayland, and the check's launcher
    qt6-base-private-dev  # Qt's native interface: the window's Wayland connection and surface
)
if [ "${1:-}" = windows ]; then
    # MinGW-w64 and Wine for make test-windows; GoogleTest's sources, since
    # the cross build compiles its own.
    packages+=(mingw-w64 wine wine64 googletest)
fi
if [ "${1:-}" = fuzz ]; then
    packages+=(clang libclang-rt-14-dev)  # libFuzzer and clang's sanitizer runtimes
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
