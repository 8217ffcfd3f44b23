#!/usr/bin/env bash
# Sets up and builds Corvane, then starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/corvane
