# Sourced by the tray's end-to-end checks, inside their virtual display: a
# desktop of their own. Sourcing it makes $work, a folder removed at exit,
# starts a session bus with BUS_CONFIG for everything started from then on
# (runtime, configuration, data and cache folders under $work), and stops
# it at exit with every process whose pid is added to $pids.
#   private_desktop BUS_CONFIG
#   wait_for CONDITION SECONDS     the condition checked every tenth of a second
#   visible_windows PID            the mapped windows of a process
#   fail MESSAGE                   ends the check, with the files $failure_files
#                                  names (globs under $work) shown after it
work=$(mktemp -d)
bus_pid=""
pids=()
failure_files=("*.err")
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

private_desktop() {
    local address
    { read -r address; read -r bus_pid; } < <(dbus-daemon --fork --print-address=1 --print-pid=1 \
        --config-file="$1")
    export DBUS_SESSION_BUS_ADDRESS=$address XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config \
        XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
    unset XDG_CURRENT_DESKTOP DESKTOP_SESSION QT_QPA_PLATFORMTHEME SESSION_MANAGER
}

fail() {
    local pattern file
    echo "FAIL: $*" >&2
    for pattern in "${failure_files[@]}"; do
        for file in "$work"/$pattern; do
            [ -s "$file" ] && { echo "--- $file" >&2; tail -n 60 "$file" >&2; }
        done
    done
    exit 1
}

wait_for() {
    local tries=$(( $2 * 10 ))
    while ! eval "$1"; do
        tries=$(( tries - 1 ))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

visible_windows() {
    xdotool search --onlyvisible --pid "$1" 2>/dev/null || true
}
