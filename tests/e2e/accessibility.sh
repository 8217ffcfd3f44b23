#!/usr/bin/env bash
# Reads the tool buttons' and the editor's names through the accessibility tree (AT-SPI), as a
# screen reader would: in a D-Bus session of its own, with Qt's accessibility bridge on.
if [[ -z "${CORVANE_E2E_SESSION:-}" ]]; then
    CORVANE_E2E_SESSION=1 exec timeout 100 dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
start_accessibility_bus
start_corvane "$1"

keys alt+f n
settle 1

names=$(timeout 60 "$python" "$(dirname "$0")/accessible_names.py" \
    Corvane "text: 1:untitled1" 40) || fail "not in the accessibility tree: $names"
echo "$names"
for button in Open Save Undo Cut Copy Paste Exit; do
    grep -qx "push button: $button" <<<"$names" || fail "no push button named $button"
done

# A screen reader's questions at and past the end of the text, with the caret after its last
# character, are answered, and the program lives on.
type_text abc
settle 1
edges=$(timeout 60 "$python" "$(dirname "$0")/accessible_edges.py" Corvane "1:untitled1" 40) ||
    fail "the edges of the text were not answered: $edges"
echo "$edges"
grep -qx "read after: 'abc'" <<<"$edges" || fail "the text read afterwards is not abc"
grep -qx "text 3..4: ''" <<<"$edges" || fail "text past the end is not empty"
kill -0 "$corvane_pid" 2>/dev/null || fail "Corvane ended while a screen reader asked"

screenshot "${2:-/dev/null}"
keys alt+f x
expect_clean_exit
echo "PASS"
