# Shared steps of the end-to-end tests: they drive the real executable in a real X window
# (run under xvfb-run) with xdotool, through its menus by their mnemonics, as a person would.

set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A window manager, as on any desktop: it gives the focus back to the main window when a
# dialog closes.
start_window_manager() {
    openbox >/dev/null 2>&1 &
    window_manager_pid=$!
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
        kill -0 "$window_manager_pid" 2>/dev/null || fail "openbox exited"
        sleep 0.1
    done
    fail "no window manager"
}

# Each test works in a folder of its own, removed at the end; files a test made immutable
# (make_immutable) are freed first, or they could not be removed.
work=$(mktemp -d)
# The program's state (the records of saves under way) is the test's own too, kept apart from
# $work, whose listing some tests check.
export XDG_STATE_HOME
XDG_STATE_HOME=$(mktemp -d)
immutable=()
trap 'kill "${corvane_pid:-}" "${window_manager_pid:-}" 2>/dev/null || true
      ((${#immutable[@]} == 0)) || chattr -i "${immutable[@]}" || true
      rm -rf "$work" "$XDG_STATE_HOME"' EXIT

# Makes a file unwritable even to root (chattr +i), until the test ends.
make_immutable() {
    chattr +i "$1" || fail "chattr +i does not work here"
    immutable+=("$1")
    if printf 'x' 2>/dev/null >>"$1"; then fail "$1 can still be written"; fi
}

# Starts Corvane from a copy in $work, so that its settings file, $work/corvane.ini, is the
# test's own; or, given a second argument, from the copy the test put in that folder. Sets
# $corvane_pid and $corvane_window.
start_corvane() {
    [[ -n "${window_manager_pid:-}" ]] || start_window_manager
    local folder=${2:-$work}
    [[ -n "${2:-}" ]] || cp -f "$1" "$work/corvane"
    (cd "$folder" && exec ./corvane >"$work/corvane.log" 2>&1) &
    corvane_pid=$!
    # Polled rather than waited for, so that a program that ends at once is reported with its log.
    corvane_window=
    for _ in $(seq 300); do
        corvane_window=$(xdotool search --onlyvisible --name '^Tollbrook$' 2>/dev/null | head -n 1) || true
        [[ -n "$corvane_window" ]] && break
        kill -0 "$corvane_pid" 2>/dev/null || fail "Corvane ended at start: $(cat "$work/corvane.log")"
        sleep 0.1
    done
    [[ -n "$corvane_window" ]] || fail "no main window"
    xdotool windowfocus --sync "$corvane_window"
    settle
}

# Turns Qt's accessibility bridge on and waits for the accessibility bus, before Corvane starts,
# so that its bridge finds the bus at once. Sets $python to Debian's python3, which has the
# GObject bindings (a python3 earlier on the PATH may not).
start_accessibility_bus() {
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    python=/usr/bin/python3
    timeout 30 "$python" -c 'import gi; gi.require_version("Atspi", "2.0")
from gi.repository import Atspi; Atspi.get_desktop(0).get_child_count()' ||
        fail "no accessibility bus"
}

# Gives the program time to handle what it was sent.
settle() {
    sleep "${1:-0.4}"
}

# Presses keys one after the other, e.g. `keys alt+f n`.
keys() {
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        settle 0.25
    done
}

type_text() {
    xdotool type --delay 30 "$1"
    settle
}

# Opens a file through File > Open > Browse, typing its path into the real dialog; waits
# ${2:-1} seconds for the open to end (its confirmation box is left to the caller).
browse_open() {
    keys alt+f o b
    settle 1
    keys ctrl+a
    type_text "$1"
    keys Return
    settle "${2:-1}"
}

# Clicks tool button n (1 to 7). The buttons sit 4 pixels into the 33-pixel tool bar, right
# under the menu bar, so a point 40 pixels down hits them whatever the menu bar's height.
click_speed_button() {
    local lefts=(0 8 32 60 84 108 132 160)
    xdotool mousemove --window "$corvane_window" $((lefts[$1] + 12)) 40 click 1
    settle
}

# The text the program put on the clipboard.
clipboard() {
    xclip -selection clipboard -o
}

# Waits for Corvane to end and checks that it ended cleanly.
expect_clean_exit() {
    local status=0
    for _ in $(seq 50); do
        kill -0 "$corvane_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$corvane_pid" 2>/dev/null && fail "Corvane did not exit"
    wait "$corvane_pid" || status=$?
    [[ $status -eq 0 ]] || fail "Corvane exited with status $status: $(cat "$work/corvane.log")"
}

# Keeps a picture of the screen, or of one window, beside the test's logs for a person to look
# at: screenshot <file> [window id].
screenshot() {
    if command -v import >/dev/null; then
        import -window "${2:-root}" "$1" || true
    fi
}
