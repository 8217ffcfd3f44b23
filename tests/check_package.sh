#!/usr/bin/env bash
# Makes the Debian package as `cmake --build build --target package` does, into a scratch folder,
# and checks it: its name and size, that it holds the stripped program in /usr/bin and what a
# desktop needs, the licence and copyright, that it depends on the package of every library the
# program links, and that lintian finds no error and no warning in it.
# Usage: check_package.sh <cpack> <build dir>
set -euo pipefail
cpack=$1
build=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n "$version" ]] || fail "no version in $build/CMakeCache.txt"
(cd "$build" && "$cpack" -G DEB -B "$out" >"$out/cpack.log" 2>&1) || fail "cpack: $(cat "$out/cpack.log")"
deb="$out/corvane_${version}_amd64.deb"
[[ -f "$deb" ]] || fail "no $(basename "$deb") in: $(ls "$out")"
[[ $(stat -c %s "$deb") -le $((15 * 1024 * 1024)) ]] || fail "$(stat -c %s "$deb") bytes"
[[ "$(dpkg-deb -f "$deb" Package Version Architecture)" == $'Package: corvane\nVersion: '"$version"$'\nArchitecture: amd64' ]] ||
    fail "control: $(dpkg-deb -f "$deb")"

root="$out/root"
dpkg-deb -x "$deb" "$root"
id=org.corvane.Corvane
for file in usr/bin/corvane usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/48x48/apps/$id.png usr/share/icons/hicolor/256x256/apps/$id.png \
    usr/share/doc/corvane/copyright usr/share/doc/corvane/changelog.gz usr/share/man/man1/corvane.1.gz; do
    [[ -f "$root/$file" ]] || fail "no /$file"
done
[[ -x "$root/usr/bin/corvane" ]] || fail "/usr/bin/corvane is not executable"
if readelf -S "$root/usr/bin/corvane" | grep -qE '\.(symtab|debug_info)\b'; then
    fail "/usr/bin/corvane is not stripped"
fi
grep -qx 'Exec=/usr/bin/corvane' "$root/usr/share/applications/$id.desktop" || fail "the desktop entry's Exec"
report=$(desktop-file-validate "$root/usr/share/applications/$id.desktop" 2>&1) || fail "desktop-file-validate: $report"

metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "metainfo licence"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo release"

copyright="$root/usr/share/doc/corvane/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not machine-readable"
for license in GPL-3.0-or-later GPL-3 Scintilla; do
    grep -qx "License: $license" "$copyright" || fail "copyright: no $license"
done
grep -q 'Riverbank Computing' "$copyright" || fail "copyright: the engine's own"

# Every library the program links comes from a package it depends on. (Each filter reads all its
# input: one that stopped early would end the command before it with SIGPIPE.)
depends=$(dpkg-deb -f "$deb" Depends)
while read -r soname; do
    path=$(ldconfig -p | awk -v so="$soname" '$1 == so && /x86-64/ && !found {print $NF; found = 1}')
    [[ -n "$path" ]] || fail "$soname is not on this system"
    owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | awk -F: 'NR == 1 {print $1}') ||
        owner=$(dpkg -S "$path" | awk -F: 'NR == 1 {print $1}')
    [[ ", $depends" == *", $owner "* || ", $depends," == *", $owner,"* ]] ||
        fail "$soname ($owner) is not in Depends: $depends"
done < <(readelf -d "$root/usr/bin/corvane" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')

# Informational tags are left to the README; errors and warnings fail. Its note that it runs as
# root is no finding.
report=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian: $report"
report=$(grep -v '^running with root privileges is not recommended!$' <<<"$report" || true)
[[ -z "$report" ]] || fail "lintian: $report"
echo "PASS: $(basename "$deb"), $(stat -c %s "$deb") bytes, Depends: $depends"
