#!/usr/bin/env bash
# Open a file just past 2 GiB through the real dialog, type at its end and at its start, Save
# with the tool button, Exit; then check every byte on disk.
source "$(dirname "$0")/lib.sh"
start_corvane "$1"

# 2^25 + 1 lines of 64 bytes, CR LF included: 2 GiB and one line.
line=$'a line of a file just past two gigabytes, sixty-four bytes all\r'
lines() {
    yes "$line" | head -n $((1 << 25 | 1)) || true # yes ends on SIGPIPE
}
lines >"$work/big.txt"
size=$(stat -c %s "$work/big.txt")
((size == (1 << 31) + 64)) || fail "the fixture is $size bytes"

# Waits for the box that follows a progress window, both captioned "Corvane", and confirms it.
confirm_box_after_progress() {
    local progress="" box=""
    for _ in $(seq 1200); do
        for window in $(xdotool search --onlyvisible --name '^Corvane$' 2>/dev/null); do
            if [[ -z $progress ]]; then
                progress=$window
            elif [[ $window != "$progress" ]]; then
                box=$window
            fi
        done
        [[ -n $box ]] && break
        sleep 0.1
    done
    [[ -n $box ]] || fail "no box after the progress window ($1)"
    xdotool windowfocus --sync "$box"
    keys Return
}

browse_open "$work/big.txt" 0
confirm_box_after_progress "File Opened"
keys ctrl+End
type_text "end"
keys ctrl+Home
type_text "start"
click_speed_button 2 # Save
confirm_box_after_progress "File Saved"

screenshot "${2:-/dev/null}"
keys alt+f x
expect_clean_exit

cmp <(printf 'start'; lines; printf 'end') "$work/big.txt" || fail "the saved bytes differ"
echo "PASS"
