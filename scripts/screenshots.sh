#!/usr/bin/env bash
# Takes the fixed screenshot tour (scripts/screenshots.vps) on a virtual display: the yard, the
# porch, the hall, each room, the stairs, the cellar, the nun, a cutscene with captions, the win
# panel and the menus, one PNG per stop.
#
#   bash scripts/screenshots.sh [OUTDIR] [--vesper BINARY] [-- GAME ARGS...]
#
# OUTDIR defaults to build/screenshots. The game is build/release/vesper (built first when it is
# missing); --vesper names another build, e.g. build/asan/vesper. Arguments after -- go to the
# game (--quality low, --gles). Exits 1 naming every stop that failed or wrote no picture, 2 on
# a bad command line or a missing tool.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tour="$root/scripts/screenshots.vps"

out="$root/build/screenshots"
vesper="$root/build/release/vesper"
vesper_given=0
extra=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --vesper)
      [[ $# -ge 2 ]] || { echo "screenshots.sh: --vesper wants the game's path" >&2; exit 2; }
      vesper="$(realpath -m "$2")"
      vesper_given=1
      shift 2
      ;;
    --)
      shift
      extra=("$@")
      break
      ;;
    -h | --help)
      sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    -*)
      echo "screenshots.sh: unknown option \"$1\" (see --help)" >&2
      exit 2
      ;;
    *)
      out="$(realpath -m "$1")"
      shift
      ;;
  esac
done

if ! command -v xvfb-run >/dev/null; then
  echo "screenshots.sh: xvfb-run is missing (bash scripts/install-deps.sh installs it)" >&2
  exit 2
fi
if [[ ! -x "$vesper" ]]; then
  if [[ $vesper_given == 1 ]]; then
    echo "screenshots.sh: no game at $vesper" >&2
    exit 2
  fi
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release -j "$(nproc)" --target vesper)
fi

# The stops, in order, with the line each one starts on: a failure at line N belongs to the last
# stop starting at or before N.
mapfile -t stop_names < <(sed -n 's/^# stop: \([A-Za-z0-9_-]*\).*/\1/p' "$tour")
mapfile -t stop_lines < <(grep -n '^# stop: ' "$tour" | cut -d: -f1)
if [[ ${#stop_names[@]} -eq 0 ]]; then
  echo "screenshots.sh: $tour has no \"# stop: NAME\" lines" >&2
  exit 2
fi

mkdir -p "$out"
for name in "${stop_names[@]}"; do rm -f "$out/$name.png"; done
# Its own settings, so the tour neither reads nor overwrites the player's saved game.
save="$(mktemp -d)"
log="$out/tour.log"
trap 'rm -rf "$save"' EXIT

echo "screenshots.sh: ${#stop_names[@]} stops into $out (the log: $log)"
status=0
# Scripted window runs step by the fixed --dt, so the pictures are the same every run. No
# adverts (fill=0) and no consent form: they would cover the stops. A leak check at exit would
# only report the software GL driver's own allocations.
(cd "$out" && ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" \
  xvfb-run -a -s "-screen 0 1280x720x24" "$vesper" --script "$tour" --size 1280x720 \
  --save-dir "$save" --fresh-save --ads fill=0 --consent not_required "${extra[@]}") >"$log" 2>&1 ||
  status=$?

stop_at() {  # the stop a script line belongs to
  local line=$1 i found="(before the first stop)"
  for i in "${!stop_lines[@]}"; do
    [[ ${stop_lines[$i]} -le $line ]] && found="${stop_names[$i]}"
  done
  echo "$found"
}

failed=()
while IFS= read -r msg; do
  line="$(sed -E 's/^.*screenshots\.vps:([0-9]+):.*/\1/' <<<"$msg")"
  stop="$(stop_at "$line")"
  echo "screenshots.sh: stop $stop failed: ${msg#*screenshots.vps:}" >&2
  failed+=("$stop")
done < <(grep -E 'screenshots\.vps:[0-9]+: ' "$log" || true)
for name in "${stop_names[@]}"; do
  if [[ ! -s "$out/$name.png" ]]; then
    echo "screenshots.sh: stop $name wrote no picture" >&2
    failed+=("$name")
  fi
done

if [[ ${#failed[@]} -gt 0 || $status -ne 0 ]]; then
  if [[ ${#failed[@]} -eq 0 ]]; then
    echo "screenshots.sh: the game exited with $status; the end of $log:" >&2
    tail -n 5 "$log" >&2
  else
    echo "screenshots.sh: failed stops: $(printf '%s\n' "${failed[@]}" | awk '!seen[$0]++' | paste -sd' ')" >&2
  fi
  exit 1
fi
echo "screenshots.sh: all ${#stop_names[@]} pictures written"
