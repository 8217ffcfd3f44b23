#!/usr/bin/env bash
# Runs a benchmark sample in an X server and a D-Bus session of its own, with the accessibility
# bus up. With --listening, Qt's accessibility bridge is on and a client listens to every text
# change and caret move, as a screen reader does; without it, nothing listens.
#     accessible_session.sh [--listening] <command...>
# Only the sample's result goes to standard output (fd 3 from here on): the accessibility
# registry the client starts writes its greeting there too.
if [[ -z "${CORVANE_BENCH_SESSION:-}" ]]; then
    exec 3>&1 1>&2
    CORVANE_BENCH_SESSION=1 exec xvfb-run -a -s "-noreset -screen 0 1024x768x24" \
        dbus-run-session -- bash "$0" "$@"
fi
listening=""
if [[ "${1:-}" == "--listening" ]]; then
    listening=1
    shift
fi
export QT_QPA_PLATFORM=xcb
if [[ -z "$listening" ]]; then
    exec "$@" >&3
fi
# Debian's python3, which has the GObject bindings.
/usr/bin/python3 -c '
import gi, sys
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
listener = Atspi.EventListener.new(lambda event: None)
for kind in ("object:text-changed", "object:text-caret-moved"):
    listener.register(kind)
print("listening", flush=True)
Atspi.event_main()
' >"${TMPDIR:-/tmp}/corvane-listener-$$" 2>/dev/null &
client=$!
trap 'kill "$client" 2>/dev/null' EXIT
for _ in $(seq 100); do
    grep -q listening "${TMPDIR:-/tmp}/corvane-listener-$$" 2>/dev/null && break
    sleep 0.1
done
rm -f "${TMPDIR:-/tmp}/corvane-listener-$$"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 CORVANE_BENCH_LISTENING=1 "$@" >&3
