#!/usr/bin/env bash
# Sets up and builds Corvane with everything the tests need, then runs every test headless:
# the Qt Test suites and the end-to-end tests, then the stress and text measurement tests built
# with AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded run of each fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
ctest --test-dir build --output-on-failure --timeout 600 "$@"

CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVANE_SANITIZE=ON -DCORVANE_FUZZ=ON
cmake --build build-sanitize --parallel "$(nproc)" --target test_stress test_text_measurement fuzz_profile fuzz_load fuzz_measure
ctest --test-dir build-sanitize --output-on-failure --timeout 600 -R '^(test_stress|test_text_measurement|fuzz_.*)$'
