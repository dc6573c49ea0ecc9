// Synthesised sound clips kept on disk, one file per recipe hash, and handed between threads:
// a `.sfx.json` clip is made once per machine, and a clip a scene will need is made (or read)
// on a worker before the main loop asks for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/SoundClip.h"

namespace vesper {

class ClipCache {
 public:
  /// <cache root>/clips (beside the navigation cache) unless overridden.
  static std::string Folder();
  /// Overrides the folder (tests, tools); empty restores the default.
  static void SetFolder(std::string folder);
  /// Turns the files off altogether (synthesis and the hand-over between threads still work).
  static void SetEnabled(bool on);

  /// The key of a recipe: its text and the synthesiser's version, so a change to either makes
  /// a new entry rather than reusing a stale one.
  static uint64_t HashOf(const std::string& recipeText);
  static std::string PathFor(uint64_t hash);
  /// The stored clip for `hash`; false when missing, damaged or truncated (a damaged entry gets
  /// a warning and is written again after the next synthesis).
  static bool Read(uint64_t hash, SoundClip& out);
  /// Writes atomically (temporary file, then rename). False, with a warning, if it cannot.
  static bool Write(uint64_t hash, const SoundClip& clip);

  /// The clip of the `.sfx.json` file at `fullPath`: one prepared ahead by Prepare (waiting for
  /// it if it is being made), else the file's entry, else a fresh synthesis (then stored).
  /// Thread-safe. nullptr with `error` ("displayPath:line:col: ...") when the description is bad.
  static std::shared_ptr<SoundClip> Load(const std::string& fullPath, const std::string& displayPath,
                                         std::string& error);
  /// Makes the clip ready for a later Load, on the calling thread (a scene loader's worker).
  static void Prepare(const std::string& fullPath);
  /// The same on the cache's own worker thread, for a clip that is not needed at once.
  static void PrepareInBackground(const std::string& fullPath);
  /// Waits until the background worker has nothing left to do (tests, benchmarks).
  static void WaitForBackground();
  /// Clips made ready and not yet taken by a Load; drops them (tests, benchmarks).
  static void DropPrepared();

  /// Counters since start-up, for tests and benchmarks.
  static int synthesisCount();
  static int fileReadCount();
};

}  // namespace vesper
