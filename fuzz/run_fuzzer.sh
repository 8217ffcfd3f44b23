#!/usr/bin/env bash
# Runs a fuzzer for a bounded time (CORVANE_FUZZ_SECONDS, 20 by default) from the seed corpus
# in the repository; what it finds on the way goes to a scratch corpus, never into the tree.
set -euo pipefail
fuzzer=$1
seeds=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
# Not exec: the trap must outlive the fuzzer to remove the scratch corpus.
"$fuzzer" -max_total_time="${CORVANE_FUZZ_SECONDS:-20}" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 "$scratch" "$seeds"
