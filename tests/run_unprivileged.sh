#!/usr/bin/env bash
# Runs a test program as an unprivileged user. Root ignores file permissions, so a read-only
# file or folder would not be read-only to it, and a test of one would pass without proving
# anything.
set -euo pipefail
if [[ $(id -u) -eq 0 ]]; then
    exec setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all \
        env HOME=/tmp TMPDIR=/tmp XDG_RUNTIME_DIR= "$@"
fi
exec "$@"
