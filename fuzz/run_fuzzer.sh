#!/usr/bin/env bash
# Runs a fuzzer for a bounded time (CORVANE_FUZZ_SECONDS, 20 by default) from the seed corpus
# in the repository; what it finds on the way goes to a scratch corpus, never into the tree.
set -euo pipefail
fuzzer=$1
seeds=$2
scratch=$(mktemp -d)
# The records its saves keep while they run go to a folder of their own, not the user's.
export XDG_STATE_HOME
XDG_STATE_HOME=$(mktemp -d)
trap 'rm -rf "$scratch" "$XDG_STATE_HOME"' EXIT
cd "$scratch"
# Not exec: the trap must outlive the fuzzer to remove the scratch corpus.
"$fuzzer" -max_total_time="${CORVANE_FUZZ_SECONDS:-20}" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 "$scratch" "$seeds"
