#!/usr/bin/env bash
# Installs the built program into a fresh prefix, as `cmake --install build --prefix DIR` does
# for a user, and checks what a desktop needs: the executable, a desktop entry that starts it,
# its icon at every installed size, and AppStream metadata, with the distributions' validators.
# Usage: check_install.sh <cmake> <build dir>
set -euo pipefail
cmake=$1
build=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
# Characters the desktop entry must quote and escape to name the executable.
prefix="$root/my \$prefix%"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

id=org.corvane.Corvane
entry="$prefix/share/applications/$id.desktop"
[[ -x "$prefix/bin/corvane" ]] || fail "no executable in bin/"
[[ -f "$entry" ]] || fail "no desktop entry"
[[ -f "$prefix/share/metainfo/$id.metainfo.xml" ]] || fail "no AppStream metadata"

report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[[ -z "$report" ]] || fail "desktop-file-validate: $report"
report=$(appstreamcli validate-tree --no-net "$prefix" 2>&1) || fail "appstreamcli: $report"

# Exec, read back by the desktop entry's rules, is the installed executable.
exec=$(sed -n 's/^Exec=//p' "$entry")
exec=${exec//\\\\/\\}
if [[ $exec == \"*\" ]]; then
    exec=${exec:1:-1}
    exec=$(sed 's/\\\(["`$\\]\)/\1/g' <<<"$exec")
fi
exec=${exec//%%/%}
[[ "$exec" == "$prefix/bin/corvane" ]] || fail "Exec names '$exec'"

# The icon the entry names, in the hicolor theme, each file as big as its folder says.
icon=$(sed -n 's/^Icon=//p' "$entry")
[[ "$icon" == "$id" ]] || fail "Icon=$icon"
png_size() { # width x height from the PNG header
    local b
    read -ra b <<<"$(od -An -tu1 -j16 -N8 "$1")"
    echo "$(((b[0] << 24) + (b[1] << 16) + (b[2] << 8) + b[3]))x$(((b[4] << 24) + (b[5] << 16) + (b[6] << 8) + b[7]))"
}
sizes=()
for file in "$prefix"/share/icons/hicolor/*/apps/*; do
    folder=$(basename "$(dirname "$(dirname "$file")")")
    [[ "$(basename "$file")" == "$icon.png" ]] || fail "unexpected icon $file"
    [[ "$(png_size "$file")" == "$folder" ]] || fail "$file is $(png_size "$file")"
    sizes+=("$folder")
done
# 48x48 is the size every desktop is sure to find; 256x256 is the one drawn.
[[ " ${sizes[*]} " == *" 48x48 "* && " ${sizes[*]} " == *" 256x256 "* ]] ||
    fail "icon sizes: ${sizes[*]}"
echo "PASS: ${sizes[*]}"
