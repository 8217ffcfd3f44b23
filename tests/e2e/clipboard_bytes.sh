#!/usr/bin/env bash
# NUL bytes through the real X clipboard, both ways: open a file holding some, copy it all and
# read it with xclip; paste it back; paste another program's text with NULs by key, from the
# Edit menu and with the middle button (the X selection); save, and compare the bytes.
source "$(dirname "$0")/lib.sh"
start_corvane "$1"
xdotool windowsize "$corvane_window" 900 600
settle
printf 'abc\0def\0\0ghi' >"$work/nuls.txt"

browse_open "$work/nuls.txt"
keys Return # File Opened
keys ctrl+a ctrl+c
cmp <(clipboard) "$work/nuls.txt" || fail "xclip read: $(clipboard | od -c)"
cmp <(xclip -selection clipboard -o -t 'application/x-corvane-bytes;charset=utf-8') \
    "$work/nuls.txt" || fail "Corvane's own format lost bytes"

keys ctrl+End ctrl+v
# Qt takes a NUL at the very end of another program's text for the terminator X programs often
# add, so these end in something else.
printf 'x\0y\nz' | xclip -selection clipboard -i
settle
keys alt+e p
printf '\0p' | xclip -selection clipboard -i
settle
keys shift+Insert
# The middle button pastes the X selection where it clicks: below the text, its end.
printf 'q\0r' | xclip -selection primary -i
settle
xdotool mousemove --window "$corvane_window" 300 300 click 2
settle
click_speed_button 2 # Save
settle 1
keys Return # File Saved

screenshot "${2:-/dev/null}"
keys alt+f x
expect_clean_exit

printf 'abc\0def\0\0ghiabc\0def\0\0ghix\0y\r\nz\0pq\0r' >"$work/expected"
cmp "$work/nuls.txt" "$work/expected" || fail "saved bytes: $(od -c "$work/nuls.txt")"
echo "PASS"
