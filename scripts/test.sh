#!/usr/bin/env bash
# Sets up and builds Corvane with everything the tests need, then runs every test headless:
# the Qt Test suites and the end-to-end tests, then the stress and text measurement tests and the
# engine's unit tests built with AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded
# run of each fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
ctest --test-dir build --output-on-failure --timeout 600 "$@"

CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVANE_SANITIZE=ON -DCORVANE_FUZZ=ON
# The engine's own structures, each tested alone (engine/tests).
engine_tests=(test_block_sums test_line_widths test_character_blocks test_text_steps
              test_measured_font test_large_counts test_accessible_offsets test_line_ends
              test_line_arrays test_segment_layout test_long_line_layout test_right_to_left_runs
              test_surface_measurement test_default_init_allocator test_text_blocks
              test_line_starts)
cmake --build build-sanitize --parallel "$(nproc)" --target test_stress test_text_measurement fuzz_profile fuzz_load fuzz_measure "${engine_tests[@]}"
engine_pattern=$(IFS='|'; echo "${engine_tests[*]}")
ctest --test-dir build-sanitize --output-on-failure --timeout 600 -R "^(test_stress|test_text_measurement|fuzz_.*|${engine_pattern})\$"
