# Sourced by the end-to-end checks: fails, naming them, when tools the check
# needs are missing, so that it never passes without having run.
#
#   require_tools TOOL...   (Debian's python3 with the Xlib module is always needed)
require_tools() {
    local missing=() tool listed
    for tool in "$@"; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    /usr/bin/python3 -c 'import Xlib' 2>/dev/null || missing+=("/usr/bin/python3 with the Xlib module (python3-xlib)")
    if [ ${#missing[@]} -gt 0 ]; then
        printf -v listed '%s, ' "${missing[@]}"
        echo "FAIL: the end-to-end check needs ${listed%, }, which cannot be found." >&2
        echo "scripts/install-deps.sh installs them." >&2
        exit 1
    fi
}
