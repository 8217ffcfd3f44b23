#!/usr/bin/env bash
# A confirmation box as the window manager frames it: only a close button, and as wide as its
# caption needs however short its text; the progress window likewise.
source "$(dirname "$0")/lib.sh"
start_corvane "$1"
printf 'text\n' >"$work/doc.txt"

browse_open "$work/doc.txt"

box=$(xdotool search --sync --onlyvisible --name '^Corvane$' | head -n 1)
[[ -n "$box" ]] || fail "no File Opened box"
# What the box asks of the window manager (the Motif hints' functions: 0x20 close, 0x08
# minimise, 0x10 maximise, 0x01 all), and what the window manager allows. Openbox keeps a
# minimise button whatever a window asks, so only maximise can be checked on its side.
read -r _ _ flags functions _ < <(xprop -id "$box" _MOTIF_WM_HINTS | tr -d ',')
((flags & 1)) || fail "the box asks nothing of the window manager's functions"
((functions & 0x20)) || fail "the box asks for no close button: $functions"
((!(functions & 0x19))) || fail "the box asks for minimise or maximise: $functions"
actions=$(xprop -id "$box" _NET_WM_ALLOWED_ACTIONS)
[[ "$actions" == *_NET_WM_ACTION_CLOSE* ]] || fail "the box cannot be closed: $actions"
[[ "$actions" != *_NET_WM_ACTION_MAXIMIZE* ]] || fail "the box can be maximised: $actions"
# Openbox shows "Corvane" whole in a frame of about 180 pixels with its four buttons; at 148
# it showed "Co… e".
eval "$(xdotool getwindowgeometry --shell "$box")"
((WIDTH >= 180)) || fail "the box is $WIDTH pixels wide: too narrow for its caption"
screenshot "${2:-/dev/null}"
keys Return # File Opened

keys alt+f x
expect_clean_exit
echo "PASS"
