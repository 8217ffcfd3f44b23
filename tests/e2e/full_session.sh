#!/usr/bin/env bash
# A whole session through the menus, tool buttons and real dialogs, as a person would work, then
# a second start that shows the stored list.
source "$(dirname "$0")/lib.sh"
printf 'second document\n' >"$work/two.txt"
start_corvane "$1"
xdotool windowsize "$corvane_window" 760 560
settle

# New, type, Save with the tool button: the dialog asks for a name.
keys alt+f n
type_text "hello from untitled"
click_speed_button 2
settle 1
keys ctrl+a
type_text "$work/one.txt"
keys Return
settle 1
keys Return # File Saved
[[ "$(cat "$work/one.txt")" == "hello from untitled" ]] || fail "one.txt: $(od -c "$work/one.txt")"

# Browse a file.
browse_open "$work/two.txt"
keys Return # File Opened

# Reopen one.txt from File > Open: &1 is two.txt, &2 one.txt.
keys alt+f o 2
settle 1
keys Return # File Opened
keys ctrl+a alt+e o
[[ "$(clipboard)" == "hello from untitled" ]] || fail "File > Open > 2 did not reopen one.txt: '$(clipboard)'"

# Save it into a recent entry from File > Save: now &1 is one.txt, &2 two.txt.
keys ctrl+End
type_text " edited"
keys alt+f s 2
settle 1
keys Return # File Saved
[[ "$(cat "$work/two.txt")" == "hello from untitled edited" ]] || fail "two.txt: $(od -c "$work/two.txt")"

keys alt+w t
settle 1
screenshot "${2:-/dev/null}" "$corvane_window"
keys alt+w c

# Clear the list, then save once more so that the list holds one file at exit.
keys alt+f r
click_speed_button 2 # the active document is one.txt: saved without a question
settle 1
keys Return # File Saved
keys alt+f c # Close
keys alt+f x
expect_clean_exit
expected=$(printf '[Recent Files]\r\nFile 1=%s\r\nFile 2=\r\nFile 3=\r\nFile 4=\r\nFile 5=\r\nFile 6=\r\nFile 7=\r\nFile 8=\r\n' "$work/one.txt")
[[ "$(cat "$work/corvane.ini")" == "$expected" ]] || fail "settings file: $(od -c "$work/corvane.ini")"

# A second start shows the stored list: its first entry opens one.txt.
start_corvane "$1"
keys alt+f o 1
settle 1
keys Return # File Opened
keys ctrl+a alt+e o
[[ "$(clipboard)" == "hello from untitled edited" ]] || fail "the stored list did not come back: '$(clipboard)'"
keys alt+f x
expect_clean_exit
echo "PASS"
