#!/usr/bin/env bash
# A save in place killed part way (by the test helper, which stops in the middle of its save):
# the next start of Corvane tells of it in a box once its main window shows, and only once. A
# save killed once the file holds the whole new text, and nothing of the old, is not told.
# Arguments: corvane, screenshot, interrupted_save_helper.
source "$(dirname "$0")/lib.sh"
old='the old text, longer than the new one'
printf '%s' "$old" >"$work/doc.txt"
ln "$work/doc.txt" "$work/second.txt" # written in place, then

# Saves the text over doc.txt with the helper and kills it once every new byte is written.
kill_save() {
    coproc save { exec "$helper_program" "$work/doc.txt" "$1" 2>/dev/null; }
    # Kept apart: bash unsets save_PID as soon as it reaps the killed helper.
    local helper=$save_PID said
    read -r -t 20 said <&"${save[0]}" || fail "the helper said nothing"
    [[ "$said" == paused ]] || fail "the helper said: $said"
    kill -KILL "$helper"
    wait "$helper" 2>/dev/null || true
}
helper_program=$3
kill_save "new"
copy=$(find "$work" -name '.doc.txt.*~')
[[ -n "$copy" && "$(cat "$copy")" == "$old" ]] || fail "no copy of the old bytes: $(ls -A "$work")"

start_corvane "$1"
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Corvane$' | head -n 1 || true)
[[ -n "$box" ]] || fail "no box at start"
screenshot "${2:-/dev/null}"
xdotool windowfocus --sync "$box"
keys Return
[[ -z "$(xdotool search --onlyvisible --name '^Corvane$')" ]] || fail "the box stayed"
[[ -z "$(ls -A "$XDG_STATE_HOME/corvane")" ]] || fail "left: $(ls -A "$XDG_STATE_HOME/corvane")"
[[ "$(cat "$copy")" == "$old" ]] || fail "the copy changed"
xdotool windowfocus --sync "$corvane_window"
keys alt+f x
expect_clean_exit

# Told once: the next start shows no box.
start_corvane "$1"
settle 1
[[ -z "$(xdotool search --onlyvisible --name '^Corvane$')" ]] || fail "told twice"
keys alt+f x
expect_clean_exit

# Killed once the new text, longer than the file, is all in it: nothing to tell, and the copy of
# the old bytes goes.
longer="the new text, longer than anything the file held before"
kill_save "$longer"
[[ "$(find "$work" -name '.doc.txt.*~' | wc -l)" == 2 ]] || fail "no second copy: $(ls -A "$work")"
start_corvane "$1"
settle 1
[[ -z "$(xdotool search --onlyvisible --name '^Corvane$')" ]] || fail "told of a whole file"
[[ "$(cat "$work/doc.txt")" == "$longer" ]] || fail "doc.txt holds: $(cat "$work/doc.txt")"
[[ "$(find "$work" -name '.doc.txt.*~')" == "$copy" ]] || fail "copies: $(ls -A "$work")"
[[ -z "$(ls -A "$XDG_STATE_HOME/corvane")" ]] || fail "left: $(ls -A "$XDG_STATE_HOME/corvane")"
keys alt+f x
expect_clean_exit
echo "PASS"
