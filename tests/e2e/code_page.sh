#!/usr/bin/env bash
# A Russian user opens a letter an older program wrote in Windows-1251: a screen reader reads it
# as Cyrillic through the accessibility tree (AT-SPI), a Cyrillic letter typed into it is
# taken, and Save writes the file back in Windows-1251.
if [[ -z "${CORVANE_E2E_SESSION:-}" ]]; then
    CORVANE_E2E_SESSION=1 exec timeout 100 dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
locale -a | grep -qix 'ru_RU.utf8' || fail "the locale ru_RU.UTF-8 is missing: run scripts/setup.sh --tests"
unset LC_ALL LC_CTYPE
export LANG=ru_RU.UTF-8
start_accessibility_bus
start_corvane "$1"

# "Привет, мир" in Windows-1251.
printf '\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0' >"$work/letter.txt"
browse_open "$work/letter.txt"
keys Return # File Opened
keys End

read_aloud() {
    timeout 60 "$python" "$(dirname "$0")/accessible_text.py" Corvane "1:$work/letter.txt" 40 ||
        fail "the editor is not in the accessibility tree"
}
heard=$(read_aloud)
[[ "$heard" == $'Привет, мир\ncaret: 11' ]] || fail "a screen reader reads: $heard"

# Typed on a Russian keyboard: xdotool would otherwise bind a key to the letter only for the
# moment of the keystroke, and the editor may read the key after the binding is gone.
setxkbmap ru
settle 0.5
xdotool key Cyrillic_zhe
settle
setxkbmap us
# The letter reaches the screen reader once the editor has taken it: asked again meanwhile.
for _ in $(seq 20); do
    heard=$(read_aloud)
    [[ "$heard" == $'Привет, мирж\ncaret: 12' ]] && break
    settle 0.25
done
[[ "$heard" == $'Привет, мирж\ncaret: 12' ]] || fail "after typing, a screen reader reads: $heard"

click_speed_button 2 # Save
settle 1
keys Return # File Saved
screenshot "${2:-/dev/null}"
keys alt+f x
expect_clean_exit

expected=$(printf '\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0\xe6' | od -An -tx1)
[[ "$(od -An -tx1 "$work/letter.txt")" == "$expected" ]] ||
    fail "saved bytes: $(od -An -tx1 "$work/letter.txt")"
echo "PASS"
