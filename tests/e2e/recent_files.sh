#!/usr/bin/env bash
# Start beside a settings file written by hand, open its first entry through File > Open by
# mnemonic, Exit, and check what the settings file holds.
source "$(dirname "$0")/lib.sh"
printf 'first file\n' >"$work/first.txt"
printf 'second file\n' >"$work/second.txt"
printf '; written by hand\n[Recent Files]\nFile 1=%s\nfile 2 = %s\n[Other]\nKept=yes\n' \
    "$work/first.txt" "$work/second.txt" >"$work/corvane.ini"
start_corvane "$1"

keys alt+f o 1
settle 1
keys Return # File Opened
keys ctrl+a alt+e o
# The file's LF is CR LF in the editor; $(...) drops the LF.
[[ "$(clipboard)" == $'first file\r' ]] || fail "the first entry did not open first.txt: '$(clipboard)'"

screenshot "${2:-/dev/null}"
keys alt+f x
expect_clean_exit

expected=$(printf '; written by hand\n[Recent Files]\nFile 1=%s\nfile 2=%s\nFile 3=\r\nFile 4=\r\nFile 5=\r\nFile 6=\r\nFile 7=\r\nFile 8=\r\n[Other]\nKept=yes\n' \
    "$work/first.txt" "$work/second.txt")
[[ "$(cat "$work/corvane.ini")" == "$expected" ]] || fail "settings file: $(od -c "$work/corvane.ini")"
echo "PASS"
