#!/usr/bin/env bash
# Installs what Vesper needs, builds the game and starts it in a window.
# Arguments go to the game: bash scripts/play.sh --scene GamePlay --fullscreen
# A first argument -j N (or -jN) sets the build's parallel jobs (default: every core).
set -euo pipefail
self="$0"  # as typed, so the commands printed below work when pasted where it was typed
cd "$(dirname "$0")/.."

jobs="$(nproc)"
if [[ "${1:-}" == "-j" && $# -ge 2 ]]; then
  jobs="$2"
  shift 2
elif [[ "${1:-}" == -j?* ]]; then
  jobs="${1#-j}"
  shift
fi
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "play.sh: -j wants a number of build jobs, e.g. -j 4 (got \"$jobs\")" >&2
  exit 2
fi

# Only a window needs a display: headless runs and the tools do not. Checked before anything is
# installed or built, so the answer comes in a second rather than after the build.
needs_window=1
case "${1:-}" in prefs | validate | navmesh | help) needs_window=0 ;; esac
for arg in "$@"; do
  case "$arg" in --headless | --help | -h) needs_window=0 ;; esac
done
if [[ $needs_window == 1 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${SDL_VIDEODRIVER:-}" ]]; then
  {
    echo "play.sh: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)."
    echo "  Run the level without a window for ten seconds (it logs what happens):"
    echo "    bash $self --headless --scene GamePlay --seconds 10"
    echo "  Or play it on a virtual display and keep a picture of frame 120:"
    if command -v xvfb-run >/dev/null; then
      echo "    xvfb-run -a bash $self --scene GamePlay --screenshot /tmp/vesper.png --frames 120"
    else
      echo "    SDL_VIDEODRIVER=offscreen bash $self --scene GamePlay --screenshot /tmp/vesper.png --frames 120"
    fi
  } >&2
  exit 2
fi

bash scripts/install-deps.sh
cmake --preset release >/dev/null
# Only the game: the tests and benchmarks are not needed to play.
cmake --build --preset release -j "$jobs" --target vesper
exec ./build/release/vesper "$@"
