#!/usr/bin/env bash
# A file another program changed after Corvane opened it: Save asks in a box first. Escape
# and Enter (No) leave the file as the other program left it; Yes writes over it; the next Save
# asks nothing.
source "$(dirname "$0")/lib.sh"
start_corvane "$1"
printf 'line one\n' >"$work/doc.txt"
browse_open "$work/doc.txt"
keys Return # File Opened
type_text "typed "

printf 'their line\n' >>"$work/doc.txt" # another program
theirs=$(od -c "$work/doc.txt")
click_speed_button 2 # Save
settle 1
box=$(xdotool search --onlyvisible --name '^Corvane$' | head -n 1)
[[ -n "$box" ]] || fail "no box"
screenshot "${2:-/dev/null}"
xdotool windowfocus --sync "$box"
keys Escape # No
[[ -z "$(xdotool search --onlyvisible --name '^Corvane$')" ]] || fail "the box stayed"
[[ "$(od -c "$work/doc.txt")" == "$theirs" ]] || fail "written over: $(od -c "$work/doc.txt")"

# Enter answers No too: the default.
xdotool windowfocus --sync "$corvane_window"
click_speed_button 2 # Save, asked again
settle 1
keys Return
[[ "$(od -c "$work/doc.txt")" == "$theirs" ]] || fail "written over: $(od -c "$work/doc.txt")"

xdotool windowfocus --sync "$corvane_window"
click_speed_button 2 # Save, asked once more
settle 1
keys alt+y
settle 1
keys Return # File Saved
[[ "$(od -c "$work/doc.txt")" == "$(printf 'typed line one\r\n' | od -c)" ]] ||
    fail "saved bytes: $(od -c "$work/doc.txt")"

# What it wrote is what it compares with now: a plain save, one box, File Saved.
xdotool windowfocus --sync "$corvane_window"
keys ctrl+End
type_text "more"
click_speed_button 2
settle 1
keys Return # File Saved
[[ -z "$(xdotool search --onlyvisible --name '^Corvane$')" ]] || fail "a second box"
[[ "$(cat "$work/doc.txt")" == $'typed line one\r\nmore' ]] ||
    fail "saved bytes: $(od -c "$work/doc.txt")"
keys alt+f x
expect_clean_exit
echo "PASS"
