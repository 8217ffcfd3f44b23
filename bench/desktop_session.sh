#!/usr/bin/env bash
# Runs a benchmark sample on a real window, as a person's desktop shows it: an X server of its
# own (xvfb-run) with a window manager (openbox), Qt on its xcb platform.
#     desktop_session.sh <command...>
# Only the sample's result goes to standard output (fd 3 from here on).
if [[ -z "${CORVANE_BENCH_DESKTOP:-}" ]]; then
    exec 3>&1 1>&2
    CORVANE_BENCH_DESKTOP=1 exec xvfb-run -a -s "-noreset -screen 0 1024x768x24" bash "$0" "$@"
fi
openbox >/dev/null 2>&1 &
window_manager=$!
trap 'kill "$window_manager" 2>/dev/null' EXIT
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
QT_QPA_PLATFORM=xcb "$@" >&3
