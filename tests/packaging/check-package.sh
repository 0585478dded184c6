#!/usr/bin/env bash
# Builds the Debian package with CPack and checks it: its files are the
# expected list under /usr, its control fields are filled, its dependencies
# were computed from the binaries, its maintainer scripts reload udev, and
# lintian finds no error in it. Its licence: the copyright file gives the
# program's files the MIT licence with the terms of LICENSE, names the
# licences of the libraries compiled into it, and lintian finds nothing in it.
#
#   check-package.sh BUILD_DIR EXPECTED_LIST
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR EXPECTED_LIST" >&2
    exit 2
fi
build=$(realpath "$1")
expected=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log" >&2
    fail "cpack could not build the package"
}
packages=("$work"/out/*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "expected one package, found: ${packages[*]}"
deb=${packages[0]}
echo "built $(basename "$deb")"

# Files: the expected list under /usr.
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./usr/||' | LC_ALL=C sort >"$work/files"
diff -u <(LC_ALL=C sort "$expected") "$work/files" || fail "the package's files differ from $expected"

# Control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = torvale ] || fail "package name is $(field Package)"
[ "$(field Section)" = utils ] || fail "section is $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ -n "$(field Description)" ] || fail "no description"
depends=$(field Depends)
# Qt Charts from the Battery window's module, which the program itself does not link.
for library in libhidapi-hidraw0 libqt6widgets6 libc6 libqt6charts6; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library (computed from the binaries?): $depends"
done
recommends=$(field Recommends)
for package in fonts-wqy-microhei qt6-translations-l10n bash-completion qt6-wayland; do
    [[ "$recommends" == *"$package"* ]] || fail "Recommends lacks $package: $recommends"
done
# The fonts the window draws with, as whole package names in the list.
for font in fonts-dejavu-core fonts-liberation; do
    tr ',' '\n' <<<"$depends" | grep -qx " *$font" || fail "Depends lacks $font: $depends"
done

# Maintainer scripts reload the rules and replay the hidraw events.
dpkg-deb --control "$deb" "$work/control"
for script in postinst postrm; do
    [ -x "$work/control/$script" ] || fail "no executable $script"
    grep -q 'udevadm control --reload-rules' "$work/control/$script" || fail "$script does not reload udev rules"
    grep -q 'udevadm trigger --subsystem-match=hidraw' "$work/control/$script" || fail "$script does not re-trigger hidraw"
done

# The licence, in the copyright file and the metainfo as LICENSE states it.
licence=$(dirname "$(realpath "$0")")/../../LICENSE
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/torvale/copyright >"$work/copyright" ||
    fail "the package has no usr/share/doc/torvale/copyright"
head -n 1 "$work/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in Debian's machine-readable format"
grep -A 2 -x 'Files: \*' "$work/copyright" | grep -qx 'License: MIT' ||
    fail "the copyright file does not give every file (Files: *) the MIT licence"
# The terms under "License: MIT", indented as Debian writes them, are LICENSE's.
awk '/^License: MIT$/ { quoting = 1; next } quoting && !/^ / { exit } quoting { sub(/^ /, ""); print }' \
    "$work/copyright" | sed 's/^\.$//' >"$work/mit-terms"
sed -n '/^Permission is hereby granted/,$p' "$licence" | diff -u - "$work/mit-terms" ||
    fail "the MIT terms in the copyright file differ from LICENSE"
grep -qi proprietary "$work/copyright" && fail "the copyright file still calls the program proprietary"
for library in "nlohmann-json.*MIT" "CLI11.*BSD-3-clause"; do
    tr '\n' ' ' <"$work/copyright" | grep -qE "$library" || fail "the copyright file does not name $library"
done
grep -qx '^License: BSD-3-clause$' "$work/copyright" || fail "the copyright file lacks CLI11's licence terms"
# grep reads to the end: one that stopped at the match would leave tar writing
# to a closed pipe, which pipefail counts as a failure.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/metainfo/org.torvale.Torvale.metainfo.xml |
    grep '<project_license>MIT</project_license>' >/dev/null || fail "the metainfo's project_license is not MIT"

# lintian: no errors (warnings are reported but allowed), and nothing at all
# about the copyright file or the licence.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || {
    cat "$work/lintian.log" >&2
    fail "lintian found errors"
}
cat "$work/lintian.log"
grep -iE 'copyright|licen[cs]e|dep5' "$work/lintian.log" && fail "lintian found faults in the copyright file"
echo "package: files, control fields, maintainer scripts and lintian as expected"
