// Shared set-up for the loader fuzz targets: every module registered and the checkout's content
// folder and project settings in place, as the game has them, so inputs reach the same checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/boot/Boot.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/scene/ProjectSettings.h"

namespace vesper::fuzz {

/// Idempotent. Log lines stay in memory (cleared per input) rather than flooding stderr.
inline void Setup() {
  static const bool done = [] {
    Log::SetStderr(false);
    Boot();
    AssetCache::SetContentRoot(VESPER_SOURCE_DIR "/content");
    ProjectSettings::Load(VESPER_SOURCE_DIR "/content/project.json");
    return true;
  }();
  (void)done;
  Log::Clear();
}

inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

/// VESPER_FUZZ_VERBOSE=1 prints each loader's verdict, for looking at what an input reaches.
inline void Report(const char* loader, bool ok, const std::string& error) {
  static const bool verbose = std::getenv("VESPER_FUZZ_VERBOSE") != nullptr;
  if (verbose) std::fprintf(stderr, "  %s: %s\n", loader, ok ? "accepted" : error.c_str());
}

/// A loader that fails must say why; an empty message is a fault of its own.
inline void RequireMessage(bool ok, const std::string& error, const char* loader = "loader") {
  Report(loader, ok, error);
  if (!ok && error.empty()) __builtin_trap();
}

}  // namespace vesper::fuzz
