# A headless sway for a test script, sourced by it. The script sets $work (a
# folder of its own, removed at exit) and the array pids (killed at exit).
# Gives fail (prints the logs of $work), wait_until, and start_headless_sway.

# fail MESSAGE: says why, with the end of every log the test wrote.
fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] || continue
        echo "--- $(basename "$log")" >&2
        tail -n 20 "$log" >&2
    done
    exit 1
}

# wait_until SECONDS COMMAND...: runs COMMAND every tenth of a second until
# it succeeds; fails when SECONDS have passed (by the clock: a look at the
# compositor's tree takes a while of its own).
microseconds() { echo "${EPOCHREALTIME/[.,]/}"; }
wait_until() {
    local deadline=$(($(microseconds) + $1 * 1000000))
    shift
    until "$@"; do
        [ "$(microseconds)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

sway_socket_ready() {
    display=$(find "$compositor" -maxdepth 1 -type s -name 'wayland-[0-9]*' | head -n 1)
    SWAYSOCK=$(find "$compositor" -maxdepth 1 -type s -name 'sway-ipc.*.sock' | head -n 1)
    [ -n "$display" ] && [ -n "$SWAYSOCK" ] && swaymsg -s "$SWAYSOCK" -t get_version >/dev/null 2>&1
}

# start_headless_sway < CONFIG: starts sway on one headless output with the
# configuration read from standard input, and waits for its sockets: then
# $compositor is its runtime folder, $display its Wayland socket and
# $SWAYSOCK (exported) its IPC socket. sway refuses to run as root; then it
# runs as the unprivileged "nobody", in a runtime folder of its own that
# clients reach by path.
start_headless_sway() {
    compositor="$work/compositor"
    mkdir -m 700 "$compositor"
    cat >"$compositor/config"
    local as_user=()
    if [ "$(id -u)" -eq 0 ]; then
        chmod 711 "$work"
        chown -R nobody "$compositor"
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    env -u WAYLAND_DISPLAY -u DISPLAY XDG_RUNTIME_DIR="$compositor" HOME="$compositor" WLR_BACKENDS=headless \
        WLR_HEADLESS_OUTPUTS=1 WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        "${as_user[@]}" sway -c "$compositor/config" >"$work/sway.log" 2>&1 &
    pids+=($!)
    wait_until 20 sway_socket_ready || fail "sway did not start"
    export SWAYSOCK
}
