// The persisted key-value settings store: typed int, float and string values by key. Every set
// that reaches the file is durable when it returns (SQLite in WAL mode); a missing int reads 0.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vesper {

class SettingsStore {
 public:
  enum class Type { Int, Float, String };
  /// "int", "float" or "string": the names the store file and `vesper prefs` use.
  static const char* TypeName(Type t);
  struct Entry {
    std::string key;
    Type type;
    std::string value;  ///< rendered as text
  };

  /// The process-wide store. In memory until Open() succeeds.
  static SettingsStore& Instance();
  /// `$XDG_DATA_HOME/vesper` (default `~/.local/share/vesper`).
  static std::string DefaultDirectory();

  /// Opens (creating) the store file in `directory`. A corrupt or unreadable file is moved aside
  /// and reported in one log line, and the store starts empty; a store that cannot be written
  /// is reported once, whatever of it can be read is kept, and the game goes on in memory.
  /// Returns false in that last case. Read-only -wal/-shm companions left by a run that could
  /// only read the file are replaced by writable copies, with a warning.
  bool Open(const std::string& directory);
  /// Drops any file backing and starts empty in memory (tests, `--fresh-save`).
  void OpenInMemory();
  /// Makes a last attempt at writing what never reached the file (reported if it still fails),
  /// then behaves as OpenInMemory.
  void Close();
  /// Tries now to write the values kept in memory after a failed write; true when none is left.
  /// Every set tries this too, so it is only needed where no set may come for a while.
  bool Flush();
  /// True while a writable connection to the file is open.
  bool persistent() const;
  const std::string& path() const;
  /// Keys whose latest value is only in memory (a write to the file failed and is retried with
  /// the next write).
  size_t unsavedCount() const;
  /// Checkpoints the background worker has completed since the file was opened.
  int checkpointCount() const;

  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  std::vector<Entry> List() const;

  SettingsStore();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vesper
