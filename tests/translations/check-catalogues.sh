#!/usr/bin/env bash
# Fails when a catalogue is out of date with the sources: lupdate would add,
# change or drop an entry, or an entry is unfinished or left over; or when a
# text leaves its language's glossary (glossary_LANGUAGE.tsv beside the
# catalogue), in the catalogue or in the desktop files' translations.
#   check-catalogues.sh LUPDATE SOURCE_LIST CATALOGUE... -- LUPDATE_OPTION...
set -euo pipefail
lupdate=$1 sources=$2
shift 2
catalogues=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do catalogues+=("$1"); shift; done
[ $# -gt 0 ] && shift
options=("$@")

[ -x "$lupdate" ] || { echo "lupdate not found: $lupdate" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for catalogue in "${catalogues[@]}"; do
    name=$(basename "$catalogue")
    cp "$catalogue" "$work/$name"
    if ! "$lupdate" "${options[@]}" "@$sources" -ts "$work/$name" >"$work/$name.log" 2>&1; then
        cat "$work/$name.log" >&2
        echo "$name: lupdate failed" >&2
        status=1
        continue
    fi
    if ! diff -u "$catalogue" "$work/$name" >"$work/$name.diff"; then
        echo "$name is out of date with the sources; update it with" >&2
        echo "  cmake --build --preset dev --target update_translations" >&2
        echo "and translate what it adds:" >&2
        cat "$work/$name.diff" >&2
        status=1
    fi
    language=$(grep -o 'language="[^"]*"' "$catalogue" | head -n 1 | cut -d'"' -f2)
    glossary="$(dirname "$catalogue")/glossary_${language}.tsv"
    if [ -f "$glossary" ]; then
        desktop_files=()
        for file in torvale.desktop.in torvale.metainfo.xml.in; do
            [ -f "$(dirname "$catalogue")/../packaging/$file" ] && desktop_files+=("$(dirname "$catalogue")/../packaging/$file")
        done
        python3 "$(dirname "$0")/check-glossary.py" "$catalogue" "$glossary" "${desktop_files[@]}" || status=1
    fi
    for kind in unfinished vanished obsolete; do
        if grep -n "type=\"$kind\"" "$catalogue" >&2; then
            echo "$name: the entries above are $kind" >&2
            status=1
        fi
    done
done
[ $status -eq 0 ] && echo "${#catalogues[@]} catalogues up to date"
exit $status
