#!/usr/bin/env bash
# An English user opens a short Russian letter in KOI8-R, too short for any detector to tell,
# choosing "Cyrillic (KOI8-R)" in the Open dialog's Encoding list: a screen reader reads it as
# Cyrillic and hears its encoding. Save As, with "UTF-16 LE" chosen in its own list, writes it
# in UTF-16 with its mark, and the screen reader hears the new encoding.
if [[ -z "${CORVANE_E2E_SESSION:-}" ]]; then
    CORVANE_E2E_SESSION=1 exec timeout 110 dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
unset LC_ALL LC_CTYPE
export LANG=en_US.UTF-8
start_accessibility_bus
start_corvane "$1"

# "Привет" in KOI8-R.
printf '\xf0\xd2\xc9\xd7\xc5\xd4' >"$work/letter.txt"
keys alt+f o b
settle 1
keys ctrl+a
type_text "$work/letter.txt"
# The list's label takes Alt+E; typing an entry's first letters chooses it (a space would open
# the list): "Cyrillic" is Windows-1251, and KOI8-R comes next.
keys alt+e
type_text "Cyrillic"
keys Down Return
settle 1
keys Return # File Opened

heard() {
    timeout 60 "$python" "$(dirname "$0")/accessible_text.py" Corvane "$1" 40 description ||
        fail "the editor $1 is not in the accessibility tree"
}
heard_open=$(heard "1:$work/letter.txt")
[[ "$heard_open" == $'Привет\ndescription: KOI8-R' ]] || fail "after opening, a screen reader hears: $heard_open"

# File > Save > New File: Save As, which writes the file and then confirms it twice.
keys alt+f s n
settle 1
keys ctrl+a
type_text "$work/wide.txt"
keys alt+e
type_text "UTF-16"
keys Return
settle 1
keys Return # File Saved
settle 0.5
keys Return # File Saved, the second time
screenshot "${2:-/dev/null}"

heard_saved=$(heard "1:$work/wide.txt")
[[ "$heard_saved" == $'Привет\ndescription: UTF-16 LE' ]] || fail "after Save As, a screen reader hears: $heard_saved"
keys alt+f x
expect_clean_exit

expected=$(printf '\xff\xfe\x1f\x04\x40\x04\x38\x04\x32\x04\x35\x04\x42\x04' | od -An -tx1)
[[ "$(od -An -tx1 "$work/wide.txt")" == "$expected" ]] || fail "saved bytes: $(od -An -tx1 "$work/wide.txt")"
echo "PASS"
