#!/usr/bin/env bash
# New twice, type a line in each, choose the first from the Window menu, copy its text, Exit.
source "$(dirname "$0")/lib.sh"
start_corvane "$1"

keys alt+f n
type_text "first window"
keys alt+f n
type_text "second window"

# Window menu: Tile, Cascade, Arrange All, then 1:untitled1.
keys alt+w Down Down Down Return
keys ctrl+a alt+e o
[[ "$(clipboard)" == "first window" ]] || fail "the Window menu did not bring 1:untitled1 forward: '$(clipboard)'"

keys alt+w t
screenshot "${2:-/dev/null}"
keys alt+f x
expect_clean_exit
echo "PASS"
