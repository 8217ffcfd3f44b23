#!/usr/bin/env bash
# Characters made of several code points, with the real keyboard: Right steps over a woman
# technologist (woman, zero-width joiner, laptop), Shift+Right selects a flag whole, Delete
# removes an e with its accent; the clipboard and the saved file show what each took.
source "$(dirname "$0")/lib.sh"
start_corvane "$1"
printf 'ab\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb\xf0\x9f\x87\xa9\xf0\x9f\x87\xaae\xcc\x81cd' \
    >"$work/clusters.txt"

browse_open "$work/clusters.txt"
keys Return # File Opened
keys Home Right Right Right shift+Right ctrl+c
[[ "$(clipboard)" == $'\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa' ]] ||
    fail "Shift+Right after the technologist did not select the flag: $(clipboard | od -An -tx1)"
screenshot "${2:-/dev/null}"
keys Right Delete
click_speed_button 2 # Save
settle 1
keys Return # File Saved
keys alt+f x
expect_clean_exit

printf 'ab\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb\xf0\x9f\x87\xa9\xf0\x9f\x87\xaacd' \
    >"$work/expected"
cmp "$work/clusters.txt" "$work/expected" || fail "saved bytes: $(od -An -tx1 "$work/clusters.txt")"
echo "PASS"
