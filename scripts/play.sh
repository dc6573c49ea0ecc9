#!/usr/bin/env bash
# Installs what Vesper needs, builds the release binary and starts the game in a window.
# Arguments go to the game: bash scripts/play.sh --scene GamePlay --fullscreen
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${SDL_VIDEODRIVER:-}" && " $* " != *" --headless "* ]]; then
  echo "play.sh: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "         Run it from a desktop session, under xvfb-run, or pass --headless." >&2
  exit 2
fi
exec ./build/release/vesper "$@"
