#!/usr/bin/env bash
# Runs a test program as an unprivileged user. Root ignores file permissions, so a read-only
# file or folder would not be read-only to it, and a test of one would pass without proving
# anything.
set -euo pipefail
if [[ $(id -u) -eq 0 ]]; then
    # The build tree may sit where the unprivileged user cannot reach it (a clone in /root, whose
    # mode is 700), so it runs a copy of the program from a folder of its own under /tmp.
    staging=$(mktemp -d /tmp/corvane-unprivileged.XXXXXX)
    trap 'rm -rf "$staging"' EXIT
    chmod 755 "$staging"
    program="$staging/$(basename "$1")"
    cp "$1" "$program"
    shift
    cd "$staging"
    status=0
    setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all \
        env HOME=/tmp TMPDIR=/tmp XDG_RUNTIME_DIR= "$program" "$@" || status=$?
    exit "$status"
fi
exec "$@"
