#!/usr/bin/env bash
# Open a file large enough to take seconds: the progress window shows, Esc cancels it, and no
# document window and no recent-file entry is left.
source "$(dirname "$0")/lib.sh"
start_corvane "$1"
yes 'an ordinary line of text in a large file, sixty-odd bytes long' | head -c 400M >"$work/big.txt" || true # yes ends on SIGPIPE

keys alt+f o b
settle 1
keys ctrl+a
type_text "$work/big.txt"
xdotool key --clearmodifiers Return
# Polled: a window that closes while xdotool looks at it makes it fail.
progress=
for _ in $(seq 200); do
    progress=$(xdotool search --onlyvisible --name '^Corvane$' 2>/dev/null | head -n 1) || true
    [[ -n "$progress" ]] && break
    sleep 0.1
done
[[ -n "$progress" ]] || fail "no progress window"
settle 0.3
screenshot "${2:-/dev/null}"
xdotool windowfocus --sync "$progress"
xdotool key --clearmodifiers Escape
settle 2

# Nothing left to save: Save with no document shows no box at all.
xdotool search --onlyvisible --name '^Corvane$' >/dev/null && fail "a box is still shown"
click_speed_button 2
settle 1
xdotool search --onlyvisible --name '^Corvane$' >/dev/null && fail "a document window was left"

keys alt+f x
expect_clean_exit
grep -q big.txt "$work/corvane.ini" && fail "recorded: $(cat "$work/corvane.ini")"
echo "PASS"
