#!/usr/bin/env bash
# The catalogue check on a small fixture: it passes an up-to-date catalogue
# and fails each way a catalogue can fall behind its sources.
#   check-catalogues-faults.sh CHECK LUPDATE LUPDATE_OPTION...
set -euo pipefail
check=$1 lupdate=$2
shift 2
options=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/panel.cpp" <<'CPP'
#include <QCoreApplication>
const char* const texts[] = {
    QT_TRANSLATE_NOOP("Panel", "Polling Rate"),
    QT_TRANSLATE_NOOP("Panel", "Debounce Time"),
};
CPP
echo "$work/panel.cpp" >"$work/sources.lst"
"$lupdate" "${options[@]}" "@$work/sources.lst" -target-language de -ts "$work/good.ts" >/dev/null
sed -i -e 's|<translation type="unfinished"></translation>|<translation>übersetzt</translation>|' "$work/good.ts"

failed=0
expect() {  # expect pass|fail CASE CATALOGUE
    local want=$1 case=$2 catalogue=$3 got=pass
    "$check" "$lupdate" "$work/sources.lst" "$catalogue" -- "${options[@]}" >"$work/$case.log" 2>&1 || got=fail
    if [ "$got" = "$want" ]; then
        echo "ok: $case ($got)"
    else
        echo "WRONG: $case: the check should $want but did $got" >&2
        cat "$work/$case.log" >&2
        failed=1
    fi
}

expect pass up_to_date "$work/good.ts"

# A text the sources no longer have.
sed -e 's|<source>Debounce Time</source>|<source>Debounce</source>|' "$work/good.ts" >"$work/changed.ts"
expect fail changed_text "$work/changed.ts"

# A text the catalogue lacks.
sed -e '/<message>/{N;/Debounce Time/{N;N;d}}' "$work/good.ts" >"$work/missing.ts"
grep -q 'Debounce Time' "$work/missing.ts" && { echo "fixture still holds the text" >&2; exit 1; }
expect fail missing_text "$work/missing.ts"

# An entry nobody translated yet.
sed -e '0,/<translation>übersetzt<\/translation>/s||<translation type="unfinished"></translation>|' \
    "$work/good.ts" >"$work/unfinished.ts"
expect fail unfinished_entry "$work/unfinished.ts"

# An entry kept from a text that is gone.
sed -e '0,/<translation>übersetzt<\/translation>/s||<translation type="vanished">übersetzt</translation>|' \
    "$work/good.ts" >"$work/vanished.ts"
expect fail vanished_entry "$work/vanished.ts"

# A glossary term translated otherwise than the glossary beside the catalogue says.
mkdir "$work/with-glossary"
printf '# term\tits translation\npolling rate\tübersetzt\n' >"$work/with-glossary/glossary_de.tsv"
cp "$work/good.ts" "$work/with-glossary/kept.ts"
expect pass glossary_kept "$work/with-glossary/kept.ts"
sed -e '0,/<translation>übersetzt<\/translation>/s||<translation>Pollingrate</translation>|' \
    "$work/good.ts" >"$work/with-glossary/left.ts"
cp "$work/with-glossary/left.ts" "$work/left.ts"
expect pass other_words_without_a_glossary "$work/left.ts"
expect fail glossary_left "$work/with-glossary/left.ts"

exit $failed
