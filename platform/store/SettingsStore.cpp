// The settings store on SQLite: one row per key with its type, written with an UPSERT that commits
// before the set returns. Reads come from an in-memory mirror loaded on Open, so the game's many
// per-frame reads never touch the disk. When the file cannot be used the mirror alone carries
// the run.
#include "platform/store/SettingsStore.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <system_error>

#include "platform/core/Log.h"

namespace vesper {

namespace fs = std::filesystem;

namespace {

struct Stored {
  SettingsStore::Type type = SettingsStore::Type::Int;
  int i = 0;
  float f = 0;
  std::string s;
};

// Shortest text that reads back as the same float, so traces and listings are exact.
std::string FloatText(float f) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

std::string Render(const Stored& v) {
  switch (v.type) {
    case SettingsStore::Type::Int: return std::to_string(v.i);
    case SettingsStore::Type::Float: return FloatText(v.f);
    case SettingsStore::Type::String: return v.s;
  }
  return {};
}

int ClampToInt(double d) {
  if (std::isnan(d)) return 0;
  if (d >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (d <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return int(d);  // toward zero, as a C cast would
}

// Why opening failed decides what happens to the file: a damaged one is moved aside, one we
// merely cannot write is left alone.
enum class OpenFailure { None, Corrupt, Unwritable };

OpenFailure Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT: return OpenFailure::Corrupt;
    default: return OpenFailure::Unwritable;
  }
}

}  // namespace

struct SettingsStore::Impl {
  std::map<std::string, Stored> values;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  std::string path;
  bool writeFailureReported = false;

  void CloseDb() {
    if (upsert) sqlite3_finalize(upsert);
    upsert = nullptr;
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  std::string LastError() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  // Opens `path`, checks it and loads every row into the mirror. On failure the handle is closed
  // and `why` says what went wrong.
  OpenFailure TryOpen(std::string& why) {
    values.clear();
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status)) {
      why = "it is not a regular file";
      return OpenFailure::Corrupt;
    }
    // Checked before SQLite sees the file: closing a handle on a damaged file can reset its WAL
    // companions, and those are worth keeping with the file that is moved aside.
    if (!ec && fs::is_regular_file(status) && !HasDatabaseHeader()) {
      why = "it is not a database file";
      return OpenFailure::Corrupt;
    }
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, why);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_db_readonly(db, "main") == 1) {
      why = "the file is read-only";
      LoadRowsIfPossible();
      CloseDb();
      return OpenFailure::Unwritable;
    }
    // The header is first read here, so a file of garbage fails on this statement.
    rc = Exec("PRAGMA journal_mode=WAL");
    if (rc == SQLITE_OK) rc = Exec("PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK) rc = QuickCheck(why);
    if (rc == SQLITE_OK)
      rc = Exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)");
    if (rc == SQLITE_OK) rc = LoadRows();
    if (rc == SQLITE_OK) {
      rc = sqlite3_prepare_v3(db,
                              "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                              -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    }
    if (rc != SQLITE_OK) return Fail(rc, why);
    return OpenFailure::None;
  }

  // An empty file is a valid empty database; anything else starts with SQLite's magic string.
  bool HasDatabaseHeader() const {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;  // unreadable: let SQLite say why
    char magic[16] = {};
    in.read(magic, sizeof magic);
    if (in.gcount() == 0) return true;
    return in.gcount() == sizeof magic && std::memcmp(magic, "SQLite format 3", sizeof magic) == 0;
  }

  OpenFailure Fail(int rc, std::string& why) {
    if (why.empty()) why = db ? LastError() : sqlite3_errstr(rc);
    CloseDb();
    values.clear();
    return Classify(rc);
  }

  int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  int QuickCheck(std::string& why) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      std::string result = text ? text : "";
      rc = SQLITE_OK;
      if (result != "ok") {
        why = "integrity check: " + result;
        rc = SQLITE_CORRUPT;
      }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  int LoadRows() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      auto keyText = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      std::string key(keyText ? keyText : "", size_t(sqlite3_column_bytes(st, 0)));
      auto typeText = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      std::string type = typeText ? typeText : "";
      Stored v;
      if (type == "int") {
        v.type = Type::Int;
        sqlite3_int64 n = sqlite3_column_int64(st, 2);
        v.i = n > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
              : n < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                    : int(n);
      } else if (type == "float") {
        v.type = Type::Float;
        v.f = float(sqlite3_column_double(st, 2));
      } else if (type == "string") {
        v.type = Type::String;
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        v.s.assign(text ? text : "", size_t(sqlite3_column_bytes(st, 2)));
      } else {
        Log::Warning("%s: key \"%s\" has unknown type \"%s\"; ignored", path.c_str(), key.c_str(), type.c_str());
        continue;
      }
      values[key] = std::move(v);
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // A read-only store still holds the player's progress: keep what it says for this run.
  void LoadRowsIfPossible() {
    if (LoadRows() != SQLITE_OK) values.clear();
  }

  // Moves the file and its WAL companions out of the way under one time-stamped name, so the
  // sqlite3 shell finds the set together when someone looks into what went wrong.
  bool MoveAside(std::string& aside, std::string& why) {
    std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "." + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
      why = "cannot move it aside: " + ec.message();
      return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
      std::error_code ignored;
      if (fs::exists(fs::symlink_status(path + suffix, ignored))) fs::rename(path + suffix, aside + suffix, ignored);
    }
    return true;
  }

  void ReportUnwritable(const std::string& why) {
    if (writeFailureReported) return;
    writeFailureReported = true;
    Log::Error("settings store %s cannot be written (%s); settings are kept in memory for this run", path.c_str(),
               why.c_str());
  }

  void Write(const std::string& key, Stored v) {
    std::string text = Render(v);
    if (db) {
      sqlite3_bind_text(upsert, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(upsert, 2, SettingsStore::TypeName(v.type), -1, SQLITE_STATIC);
      switch (v.type) {
        case Type::Int: sqlite3_bind_int64(upsert, 3, v.i); break;
        case Type::Float: sqlite3_bind_double(upsert, 3, double(v.f)); break;
        case Type::String: sqlite3_bind_text(upsert, 3, v.s.data(), int(v.s.size()), SQLITE_TRANSIENT); break;
      }
      int rc = sqlite3_step(upsert);
      sqlite3_reset(upsert);
      sqlite3_clear_bindings(upsert);
      if (rc != SQLITE_DONE) {
        ReportUnwritable(LastError());
        CloseDb();
      }
    }
    values[key] = std::move(v);
    Log::Trace("settings written %s = %s", key.c_str(), text.c_str());
  }

  const Stored* Find(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
  }
};

SettingsStore::SettingsStore() : impl_(std::make_unique<Impl>()) {}
SettingsStore::~SettingsStore() { impl_->CloseDb(); }

SettingsStore& SettingsStore::Instance() {
  static SettingsStore store;
  return store;
}

std::string SettingsStore::DefaultDirectory() {
  // Relative XDG paths are to be ignored, as the base-directory convention asks.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/vesper";
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/.local/share/vesper";
  return ".local/share/vesper";
}

bool SettingsStore::Open(const std::string& directory) {
  Impl& m = *impl_;
  m.CloseDb();
  m.values.clear();
  m.writeFailureReported = false;
  m.path = (directory.empty() ? std::string(".") : directory) + "/settings.db";

  std::error_code ec;
  if (!directory.empty()) fs::create_directories(directory, ec);
  if (ec) {
    m.ReportUnwritable("cannot create " + directory + ": " + ec.message());
    return false;
  }

  std::string why;
  OpenFailure failure = m.TryOpen(why);
  if (failure == OpenFailure::Corrupt) {
    std::string aside, moveWhy;
    if (!m.MoveAside(aside, moveWhy)) {
      m.ReportUnwritable("it is corrupt (" + why + ") and " + moveWhy);
      return false;
    }
    std::string again;
    failure = m.TryOpen(again);
    if (failure == OpenFailure::None) {
      Log::Error("settings store %s was corrupt (%s); moved it to %s and started from defaults", m.path.c_str(),
                 why.c_str(), aside.c_str());
      return true;
    }
    m.ReportUnwritable("it was corrupt (" + why + "), moved to " + aside + ", and a new one failed: " + again);
    return false;
  }
  if (failure == OpenFailure::Unwritable) {
    m.ReportUnwritable(why);
    return false;
  }
  return true;
}

void SettingsStore::OpenInMemory() {
  impl_->CloseDb();
  impl_->values.clear();
  impl_->path.clear();
  impl_->writeFailureReported = false;
}

void SettingsStore::Close() { OpenInMemory(); }

bool SettingsStore::persistent() const { return impl_->db != nullptr; }
const std::string& SettingsStore::path() const { return impl_->path; }

int SettingsStore::GetInt(const std::string& key, int fallback) const {
  const Stored* v = impl_->Find(key);
  if (!v) return fallback;
  switch (v->type) {
    case Type::Int: return v->i;
    case Type::Float: return ClampToInt(v->f);
    case Type::String: return 0;
  }
  return fallback;
}

float SettingsStore::GetFloat(const std::string& key, float fallback) const {
  const Stored* v = impl_->Find(key);
  if (!v) return fallback;
  switch (v->type) {
    case Type::Int: return float(v->i);
    case Type::Float: return v->f;
    case Type::String: return 0;
  }
  return fallback;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) const {
  const Stored* v = impl_->Find(key);
  if (!v || v->type != Type::String) return fallback;
  return v->s;
}

void SettingsStore::SetInt(const std::string& key, int value) {
  Stored v;
  v.type = Type::Int;
  v.i = value;
  impl_->Write(key, std::move(v));
}

void SettingsStore::SetFloat(const std::string& key, float value) {
  Stored v;
  v.type = Type::Float;
  v.f = value;
  impl_->Write(key, std::move(v));
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
  Stored v;
  v.type = Type::String;
  v.s = value;
  impl_->Write(key, std::move(v));
}

bool SettingsStore::HasKey(const std::string& key) const { return impl_->Find(key) != nullptr; }

std::vector<SettingsStore::Entry> SettingsStore::List() const {
  std::vector<Entry> out;
  out.reserve(impl_->values.size());
  for (const auto& [key, v] : impl_->values) out.push_back(Entry{key, v.type, Render(v)});
  return out;
}

const char* SettingsStore::TypeName(Type t) {
  switch (t) {
    case Type::Int: return "int";
    case Type::Float: return "float";
    case Type::String: return "string";
  }
  return "int";
}

}  // namespace vesper
