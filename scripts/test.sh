#!/usr/bin/env bash
# Builds Vesper with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test:
# the unit suites, the headless playtest scripts and the window screenshot check.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan
