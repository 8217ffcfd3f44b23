#!/usr/bin/env bash
# Installed in a folder nobody may write (immutable, so even root cannot), Corvane starts from
# the list an administrator put beside it, keeps the user's list in the user's configuration
# folder, ends at the first Exit with no report, and shows the list again at the next start.
# With the configuration folder unwritable too, Exit reports the failure and the second ends it.
source "$(dirname "$0")/lib.sh"
printf 'first file\n' >"$work/first.txt"
printf 'second file\n' >"$work/second.txt"
mkdir "$work/bin" "$work/home" "$work/config"
cp "$1" "$work/bin/corvane"
printf '[Recent Files]\nFile 1=%s\n' "$work/first.txt" >"$work/bin/corvane.ini"
cp "$work/bin/corvane.ini" "$work/before.ini"
make_immutable "$work/bin"
if touch "$work/bin/probe" 2>/dev/null; then fail "$work/bin can still be written"; fi
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
per_user="$work/config/corvane/corvane.ini"

start_corvane "$work/bin/corvane" "$work/bin"
keys alt+f o 1 # the administrator's entry
settle 1
keys Return # File Opened
keys alt+f x
expect_clean_exit
expected=$(printf '[Recent Files]\r\nFile 1=%s\r\nFile 2=\r\nFile 3=\r\nFile 4=\r\nFile 5=\r\nFile 6=\r\nFile 7=\r\nFile 8=\r\n' \
    "$work/first.txt")
[[ "$(cat "$per_user")" == "$expected" ]] || fail "per-user file: $(od -c "$per_user")"
cmp -s "$work/bin/corvane.ini" "$work/before.ini" || fail "the administrator's file changed"

# The next start reads the user's own file, not the administrator's.
printf '[Recent Files]\nFile 1=%s\n' "$work/second.txt" >"$work/bin/corvane.ini"
start_corvane "$work/bin/corvane" "$work/bin"
keys alt+f o 1
settle 1
keys Return
keys ctrl+a alt+e o
[[ "$(clipboard)" == $'first file\r' ]] || fail "the next start did not list first.txt: '$(clipboard)'"
screenshot "${2:-/dev/null}"
keys alt+f x
expect_clean_exit

# A configuration folder that cannot be written either: reported at the first Exit, not the
# second's end.
export XDG_CONFIG_HOME="$work/locked"
mkdir "$work/locked"
make_immutable "$work/locked"
start_corvane "$work/bin/corvane" "$work/bin"
keys alt+f x
[[ -n "$(xdotool search --sync --onlyvisible --name '^Corvane$' | head -n 1)" ]] || fail "no error report"
keys Return
settle
kill -0 "$corvane_pid" 2>/dev/null || fail "Corvane ended after the first failed store"
xdotool windowfocus --sync "$corvane_window"
keys alt+f x
xdotool search --sync --onlyvisible --name '^Corvane$' >/dev/null
keys Return
expect_clean_exit
[[ -z "$(ls -A "$work/locked")" ]] || fail "left in the locked folder: $(ls -A "$work/locked")"
echo "PASS"
