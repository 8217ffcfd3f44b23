#!/usr/bin/env bash
# Browse by the menus, type a path into the real dialog, type into the document, Save with the
# tool button, Exit; then check the bytes on disk.
source "$(dirname "$0")/lib.sh"
start_corvane "$1"
printf 'line one\nline two\n' >"$work/doc.txt"

browse_open "$work/doc.txt"
keys Return # File Opened

keys ctrl+End
type_text "line three"
click_speed_button 2 # Save
settle 1
keys Return # File Saved

screenshot "${2:-/dev/null}"
keys alt+f x
expect_clean_exit

expected=$'line one\r\nline two\r\nline three'
[[ "$(cat "$work/doc.txt")" == "$expected" ]] || fail "saved bytes: $(od -c "$work/doc.txt")"
echo "PASS"
