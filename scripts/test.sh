#!/usr/bin/env bash
# Sets up and builds Corvane with everything the tests need, then runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
ctest --test-dir build --output-on-failure --timeout 600 "$@"
