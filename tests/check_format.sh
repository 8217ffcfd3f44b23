#!/usr/bin/env bash
# Fails when a C++ file of the project is not as clang-format writes it with the project's
# .clang-format, and names each such file with the lines that differ.
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -co --exclude-standard '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path './build*' -prune -o -path ./.cache -prune -o \
                             -type f \( -name '*.cpp' -o -name '*.h' \) -print)
fi
clang-format --dry-run --Werror "${files[@]}"
echo "${#files[@]} files as .clang-format writes them"
