#!/usr/bin/env bash
# The C++ sources against .clang-format.
#   format.sh check [FILE...]   lists the files that differ; status 1 if any does
#   format.sh fix               formats them in place
# Without files, every C++ file under version control (or, outside a git
# checkout, under the source folders) is taken.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-check}
command -v clang-format > /dev/null || { echo "format.sh: clang-format is not installed" >&2; exit 2; }
shift || true

files=("$@")
if [ ${#files[@]} -eq 0 ]; then
    if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
        mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c')
    else
        mapfile -t files < <(find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | sort)
    fi
fi

case "$mode" in
fix)
    clang-format -i -- "${files[@]}"
    ;;
check)
    # One run for all files; each complaint begins with its file's name.
    if ! report=$(clang-format --dry-run -- "${files[@]}" 2>&1); then
        printf '%s\n' "$report" >&2
        exit 2
    fi
    mapfile -t differing < <(printf '%s\n' "$report" \
        | sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
    if [ ${#differing[@]} -gt 0 ]; then
        printf 'Not formatted as .clang-format says (make format fixes them):\n' >&2
        printf '  %s\n' "${differing[@]}" >&2
        exit 1
    fi
    ;;
*)
    echo "usage: format.sh check|fix [FILE...]" >&2
    exit 2
    ;;
esac
