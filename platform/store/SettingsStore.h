// The persisted key-value settings store: typed int, float and string values by key. Every set
// is durable at once (SQLite in WAL mode); a missing int reads 0.
#pragma once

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
  /// is reported once and the game goes on in memory. Returns false in that last case.
  bool Open(const std::string& directory);
  /// Drops any file backing and starts empty in memory (tests, `--fresh-save`).
  void OpenInMemory();
  void Close();
  bool persistent() const;
  const std::string& path() const;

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
