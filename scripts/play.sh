#!/usr/bin/env bash
# Installs what Vesper needs, builds the release binary and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec ./build/release/vesper "$@"
