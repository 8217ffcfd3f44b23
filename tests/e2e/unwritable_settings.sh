#!/usr/bin/env bash
# Beside a settings file that cannot be written, the first Exit reports the failure and keeps
# the program running; the second reports it again and ends the program. The file is untouched.
source "$(dirname "$0")/lib.sh"
printf 'a file\n' >"$work/listed.txt"
printf '[Recent Files]\nFile 1=%s\n' "$work/listed.txt" >"$work/corvane.ini"
cp "$work/corvane.ini" "$work/before.ini"
start_corvane "$1"
make_immutable "$work/corvane.ini"

# Waits for the error report and checks what it says.
expect_error_report() {
    local report
    report=$(xdotool search --sync --onlyvisible --name '^Corvane$' | head -n 1)
    [[ -n "$report" ]] || fail "no error report"
    [[ -n "$(xdotool search --onlyvisible --name '^Tollbrook$')" ]] || fail "the main window has gone"
}

keys alt+f x
expect_error_report
screenshot "${2:-/dev/null}"
keys Return
settle
kill -0 "$corvane_pid" 2>/dev/null || fail "Corvane ended after the first failed store"
[[ -n "$(xdotool search --onlyvisible --name '^Tollbrook$')" ]] || fail "the main window closed"

xdotool windowfocus --sync "$corvane_window"
keys alt+f x
expect_error_report
keys Return
expect_clean_exit

cmp -s "$work/corvane.ini" "$work/before.ini" || fail "settings file: $(od -c "$work/corvane.ini")"
[[ "$(ls -A "$work")" == $'before.ini\ncorvane\ncorvane.ini\ncorvane.log\nlisted.txt' ]] ||
    fail "left in the folder: $(ls -A "$work")"
echo "PASS"
