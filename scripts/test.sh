#!/usr/bin/env bash
# Checks that every tracked .h/.cpp is clang-formatted (.clang-format), then builds Vesper with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test: the unit suites, the
# headless playtest scripts and the window screenshot check.
set -euo pipefail
cd "$(dirname "$0")/.."
# Formatting first: it takes seconds and names each file and line that differs.
# `clang-format -i FILE` fixes one.
git ls-files -z -- '*.h' '*.cpp' | xargs -0 -r clang-format --dry-run --Werror
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan
