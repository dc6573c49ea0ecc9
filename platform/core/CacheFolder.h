// Where Vesper keeps what it can always make again (baked navigation meshes, synthesised
// sounds): one folder per kind under a common root, so clearing the root clears them all.
#pragma once

#include <string>

namespace vesper {

struct CacheFolder {
  /// $XDG_CACHE_HOME/vesper (default ~/.cache/vesper; ./.cache/vesper without a home).
  static std::string Root();
};

}  // namespace vesper
