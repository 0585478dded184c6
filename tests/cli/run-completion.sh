#!/usr/bin/env bash
# torvalectl's bash completion in a real bash: first its replies, word by
# word, and what the shell then makes of the line; then typed with Tab into
# an interactive bash under tmux, as a user would.
# Usage: run-completion.sh COMPLETION_FILE TORVALECTL
set -uo pipefail
completion=$1
# The completion asks torvalectl itself for the saved profiles.
PATH=$(dirname "$(realpath "$2")"):$PATH
export PATH
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# shellcheck source=/dev/null
source "$completion"

# Completes the last of the words; COMPREPLY holds the replies.
complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _torvalectl torvalectl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
}

# expect_replies "REPLY|REPLY|" WORD...   the replies, each followed by |
expect_replies() {
    local expected=$1
    shift
    complete_words "$@"
    local got=""
    [ ${#COMPREPLY[@]} -gt 0 ] && got=$(printf '%s|' "${COMPREPLY[@]}")
    [ "$got" = "$expected" ] || fail "completing \"$*\": got '$got', expected '$expected'"
}

expect_replies 'list|' torvalectl li
expect_replies 'profiles|' torvalectl pro
expect_replies '--help|' torvalectl profiles ''
expect_replies 'battery|' torvalectl bat
expect_replies '--device|' torvalectl --dev
expect_replies '--version|' torvalectl --v
expect_replies 'battery|' torvalectl --device 6107 bat
expect_replies '--json|' torvalectl battery --j
expect_replies 'led|led-effect|levels|level|' torvalectl set le
expect_replies 'high|' torvalectl set lift-off h
expect_replies 'Middle\ Key|' torvalectl set button 3 Mid
expect_replies 'Middle\ Key|' torvalectl set button 3 mid
expect_replies 'Middle\ Key|' torvalectl SET BUTTON 3 MIDDLE
expect_replies 'Polling\ Rate+|Polling\ Rate-|Polling\ Rate\ Loop|' torvalectl set button 3 Polling
expect_replies 'Polling\ Rate\ Loop|' torvalectl set button 3 'Polling\ Rate\ L'
# Inside a quote the user opened, the value goes in as it is.
expect_replies 'Polling Rate Loop|' torvalectl set button 3 '"Polling Rate L'
expect_replies 'Home Page|' torvalectl set button 3 "'home"
# Unquoted, "Polling Rate L" is three words: nothing completes the third.
expect_replies '' torvalectl set button 3 Polling Rate L
expect_replies '' torvalectl set polling 1000 5
expect_replies '1|2|3|4|5|6|' torvalectl get button ''
expect_replies '' torvalectl get polling ''

# Every function, completed from its first letters, reaches the command as
# one word, exactly its menu text. The functions as torvalectl's help lists
# them: "Functions: Left Key, Right Key, ..., Polling Rate Loop."
functions=()
function_list=$(torvalectl set --help | sed -n 's/^Functions: \(.*\)\.$/\1/p')
IFS=',' read -r -a listed <<<"$function_list"
for function in "${listed[@]}"; do
    functions+=("${function# }")
done
[ ${#functions[@]} -gt 0 ] || fail "torvalectl set --help lists no functions"
for function in "${functions[@]}"; do
    complete_words torvalectl set button 4 "$(printf '%q' "$function")"
    if [ ${#COMPREPLY[@]} -ne 1 ]; then
        fail "\"$function\" completes to ${#COMPREPLY[@]} replies"
        continue
    fi
    eval "set -- torvalectl set button 4 ${COMPREPLY[0]}"
    [ $# -eq 5 ] && [ "$5" = "$function" ] || fail "\"$function\" completed reaches the command as: $*"
done

# File names with spaces are one reply each.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/my profile.json" "$work/my other.json"
complete_words torvalectl import "$work/my"
[ "$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' '|')" = "$work/my other.json|$work/my profile.json|" ] ||
    fail "file names: $(printf '%s|' "${COMPREPLY[@]}")"

# Saved profiles complete by their names, beside the files of the current
# folder, and the options of import with them.
export XDG_DATA_HOME=$work/data
mkdir -p "$XDG_DATA_HOME/torvale/profiles"
for name in "my game" "Work" "my profile.json"; do
    echo '{}' >"$XDG_DATA_HOME/torvale/profiles/$name.json"
done
[ "$(torvalectl profiles | LC_ALL=C sort | tr '\n' '|')" = "Work|my game|my profile.json|" ] ||
    fail "torvalectl profiles lists: $(torvalectl profiles | tr '\n' '|')"
cd "$work" || exit 1
# Sorted: the order of the replies is bash's to choose.
expect_sorted() {
    local expected=$1
    shift
    complete_words "$@"
    local got=""
    [ ${#COMPREPLY[@]} -gt 0 ] && got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' '|')
    [ "$got" = "$expected" ] || fail "completing \"$*\": got '$got', expected '$expected'"
}
# A profile that is also the name of a file here is offered once.
expect_sorted 'my game|my other.json|my profile.json|' torvalectl import my
expect_sorted 'my game|' torvalectl import 'my\ g'
expect_sorted 'my game|' torvalectl import '"my g'
expect_sorted 'Work|' torvalectl import W
expect_sorted '' torvalectl import w
expect_sorted 'Work|' torvalectl --device 6107 import --force W
expect_sorted '--force|' torvalectl import --f
expect_sorted '-|--any-model|--force|--help|' torvalectl import -
expect_sorted 'Work|' torvalectl import --any-model --force W
# A name that is not UTF-8 is printed escaped and offered as itself.
echo '{}' >"$XDG_DATA_HOME/torvale/profiles/$(printf 'caf\xe9').json"
expect_sorted $'caf\xe9|' torvalectl import caf
# rules add and rules default offer the saved profiles (the default none
# too), rules remove the applications that have a rule.
expect_sorted 'my\ game|my\ profile.json|' torvalectl rules add cs2 my
expect_sorted $'caf\xe9|' torvalectl rules add cs2 '"caf'
expect_sorted 'none|' torvalectl rules default n
expect_sorted 'Work|' torvalectl rules DEFAULT W
expect_sorted '' torvalectl rules add W
torvalectl rules add "Steam Game" Work && torvalectl rules add cs2 "my game" ||
    fail "rules add: $(torvalectl rules add cs2 "my game" 2>&1)"
expect_sorted 'Steam\ Game|' torvalectl rules remove st
expect_sorted 'cs2|' torvalectl rules remove c
rm -f "$XDG_DATA_HOME/torvale/profiles/rules.json"
# No profile folder: files only, and nothing else goes wrong.
XDG_DATA_HOME=$work/nowhere expect_sorted 'my other.json|my profile.json|' torvalectl import my
for name in "my game" "Work"; do
    complete_words torvalectl import "$(printf '%q' "${name:0:3}")"
    printf '%s\n' "${COMPREPLY[@]}" | grep -qxF -- "$name" || fail "profile \"$name\" is not offered"
done

# Typed into an interactive bash, with Tab.
if ! command -v tmux >/dev/null; then
    fail "tmux is missing: scripts/install-deps.sh installs it"
else
    session=torvalectl-completion-$$
    socket=$work/tmux
    cat >"$work/bashrc" <<EOF
PS1='$ '
export PATH='$PATH' XDG_DATA_HOME='$XDG_DATA_HOME'
source '$completion'
cd '$work'
EOF
    # No tmux configuration but its defaults: a user's own could change the pane.
    tmux -S "$socket" -f /dev/null new-session -d -s "$session" -x 200 -y 20 \
        bash --noprofile --rcfile "$work/bashrc" || fail "tmux could not start bash"
    trap 'tmux -S "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT

    pane() { tmux -S "$socket" capture-pane -p -t "$session"; }
    # What the pane shows, for a failure.
    show_pane() {
        echo "the pane reads:"
        pane | sed 's/^/  | /'
    }

    # Keys typed before readline has taken the terminal are echoed by the
    # terminal itself, ahead of the prompt, and the prompt line never reads
    # what is typed after it (a loaded machine starts bash slowly): wait for
    # the first prompt before typing anything.
    prompt_shown=""
    for _ in $(seq 600); do
        if pane | grep -qx '\$'; then
            prompt_shown=yes
            break
        fi
        tmux -S "$socket" has-session -t "$session" 2>/dev/null || break
        sleep 0.05
    done
    if [ -z "$prompt_shown" ]; then
        fail "bash under tmux showed no prompt within 30 seconds"
        show_pane
    fi

    # type KEYS... then waits until the prompt line reads the expected text.
    typed_line() {
        [ -n "$prompt_shown" ] || return 0
        tmux -S "$socket" send-keys -t "$session" C-u
        tmux -S "$socket" send-keys -t "$session" -l "$1"
        # The X shows where the cursor was left: after the space that ends a
        # completed word.
        tmux -S "$socket" send-keys -t "$session" Tab X
        local expected=$2 line=""
        # Up to 20 seconds: each completion of a profile name runs torvalectl.
        for _ in $(seq 400); do
            line=$(pane | grep '^\$ ' | tail -n 1)
            [ "$line" = "\$ $expected" ] && return 0
            tmux -S "$socket" has-session -t "$session" 2>/dev/null || break
            sleep 0.05
        done
        fail "Tab after \"$1\": the line reads \"$line\", expected \"\$ $expected\""
        show_pane
    }

    typed_line 'torvalectl set button 4 Midd' 'torvalectl set button 4 Middle\ Key X'
    typed_line 'torvalectl set button 4 "Polling Rate L' 'torvalectl set button 4 "Polling Rate Loop" X'
    typed_line 'torvalectl set button 4 Polling Rate L' 'torvalectl set button 4 Polling Rate LX'
    typed_line 'torvalectl import my\ pr' 'torvalectl import my\ profile.json X'
    typed_line 'torvalectl set lift-off HI' 'torvalectl set lift-off high X'
    typed_line 'torvalectl import my\ g' 'torvalectl import my\ game X'
    typed_line 'torvalectl import "my g' 'torvalectl import "my game" X'
    typed_line 'torvalectl import --force W' 'torvalectl import --force Work X'
    typed_line 'torvalectl import --fo' 'torvalectl import --force X'
    typed_line 'torvalectl prof' 'torvalectl profiles X'
fi

[ "$failures" -eq 0 ] && echo "completion: all checks passed"
exit $((failures > 0))
