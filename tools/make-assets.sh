#!/usr/bin/env bash
# Remakes every generated asset: the textures (texgen), then every model (Blender, headless).
#
#   bash tools/make-assets.sh              # textures and models
#   bash tools/make-assets.sh --textures   # textures only (no Blender needed)
#   bash tools/make-assets.sh --models     # models only (uses the committed textures)
#
# Needs a C++ build (CMake, the same packages as the game) and, for models, Blender 3.4 with
# python3-numpy. Writes content/textures/ and content/models/; commit them with the change.
set -euo pipefail
cd "$(dirname "$0")/.."

textures=1
models=1
case "${1:-}" in
  --textures) models=0 ;;
  --models) textures=0 ;;
  "") ;;
  *) echo "usage: bash tools/make-assets.sh [--textures|--models]" >&2; exit 2 ;;
esac

if [[ $textures == 1 ]]; then
  # A release build of just the tool: the generator's output must not depend on the preset,
  # and a plain build is the quickest.
  cmake -S . -B build/tools -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESPER_BENCH=OFF -DVESPER_WINDOW=OFF >/dev/null
  cmake --build build/tools --target texgen
  rm -f content/textures/*.png
  mkdir -p content/textures
  build/tools/tools/texgen content/textures
  echo "textures: $(ls content/textures/*.png | wc -l) images, $(du -sh content/textures | cut -f1)"
fi

if [[ $models == 1 ]]; then
  if ! command -v blender >/dev/null; then
    echo "make-assets: models need Blender 3.4 (apt-get install -y blender python3-numpy)" >&2
    exit 1
  fi
  # Each script overwrites its own models; other files in content/models/ (the importer's test
  # models) are not ours to remove. A renamed model leaves its old files behind: delete them.
  for script in nun police ragdoll door stairs furniture items yard dressing; do
    blender --background --factory-startup --python-exit-code 1 --python "tools/blender/$script.py" 2>&1 |
      grep -E "triangles|Error|Traceback|^  File" || true
    # grep hides Blender's chatter; the exit status that counts is Blender's.
    [[ ${PIPESTATUS[0]} == 0 ]] || { echo "make-assets: tools/blender/$script.py failed" >&2; exit 1; }
  done
  echo "models: $(ls content/models/*.gltf | wc -l) files, $(du -sh content/models | cut -f1)"
fi
