// The settings store on SQLite: one row per key with its type, written with an UPSERT that commits
// before the set returns. Reads come from an in-memory mirror loaded on Open, so the game's many
// per-frame reads never touch the disk. When the file cannot be used the mirror carries the run,
// and every later write tries the file again, taking along whatever it missed meanwhile.
//
// A commit in WAL mode only appends to the log; folding the log back into the file (a checkpoint,
// with its flushes to disk) is what made about one write in 600 take milliseconds. The writing
// connection therefore never checkpoints: a worker thread with a connection of its own does,
// when the log has grown, and closing does the last one.
#include "platform/store/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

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

constexpr int kBusyTimeoutMs = 2000;
// SQLite's own automatic checkpoint threshold (pages of log), kept: only the thread changes.
constexpr int kCheckpointPages = 1000;

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Folds the log into the file on its own connection and thread, so no set waits for it. A
// checkpoint flushes the file to disk, and while it does, writes from the game's thread are
// slower (the filesystem's journal is busy), so it waits for a pause in the writing: sets come in
// bursts (a level ending writes a handful of keys), and the checkpoint goes in the gap after one.
// Only a log that keeps growing past kUrgentPages without a pause is checkpointed at once.
class Checkpointer {
 public:
  ~Checkpointer() { Stop(); }
  void Start(const std::string& path) {
    Stop();
    stop_ = false;
    thread_ = std::thread([this, path] { Run(path); });
  }
  /// Called from the writing connection's commit with the log's size in pages.
  void Committed(int pages) {
    lastCommit_.store(Now(), std::memory_order_relaxed);
    pages_.store(pages, std::memory_order_relaxed);
    if (pages < kCheckpointPages || requested_.exchange(true)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    wake_.notify_one();
  }
  void Stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  int checkpoints() const { return done_.load(); }

 private:
  static constexpr int kUrgentPages = 4 * kCheckpointPages;
  static constexpr int64_t kQuietNs = 20'000'000;

  static int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  void Run(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(db);
      db = nullptr;  // the writer still works; its log just grows until the store is closed
    }
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || requested_.load(); });
      // Wait for a pause in the writing (or a log grown too long, or the store closing, whose
      // own close then checkpoints).
      for (;;) {
        const int64_t quiet = Now() - lastCommit_.load(std::memory_order_relaxed);
        if (stop_ || quiet >= kQuietNs || pages_.load(std::memory_order_relaxed) >= kUrgentPages) break;
        wake_.wait_for(lock, std::chrono::nanoseconds(kQuietNs - quiet));
      }
      if (stop_) break;
      requested_ = false;
      lock.unlock();
      // PASSIVE never waits for the writer and never holds it up.
      if (db && sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK)
        ++done_;
      lock.lock();
    }
    lock.unlock();
    if (db) sqlite3_close_v2(db);
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::atomic<bool> requested_{false};
  std::atomic<int64_t> lastCommit_{0};
  std::atomic<int> pages_{0};
  std::atomic<int> done_{0};
};

int OnCommit(void* checkpointer, sqlite3*, const char*, int pages) {
  static_cast<Checkpointer*>(checkpointer)->Committed(pages);
  return SQLITE_OK;
}

}  // namespace

struct SettingsStore::Impl {
  std::map<std::string, Stored> values;
  std::set<std::string> unsaved;  ///< keys whose latest value has not reached the file
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  Checkpointer checkpointer;
  std::string path;  ///< empty: in memory by choice
  bool writeFailureReported = false;
  bool failing = false;  ///< the last attempt to write did not reach the file

  void CloseDb() {
    // The checkpointer's connection goes first, so the writer's close is the last one: it folds
    // the whole log into the file and removes the companions.
    checkpointer.Stop();
    if (upsert) sqlite3_finalize(upsert);
    upsert = nullptr;
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  std::string LastError() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  // Opens `path`, checks it and loads every row into the mirror. On failure the handle is closed
  // and `why` says what went wrong; a file that can be read but not written still fills the
  // mirror.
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
    bool loaded = false;
    OpenFailure f = Connect(why, &loaded);
    if (f == OpenFailure::Unwritable && !loaded) LoadReadOnly();
    return f;
  }

  // Opens the writing connection. With `loaded` set, the rows are read into the mirror first
  // (Open); without, the mirror is left as it is (a retry after a failure, whose newer values
  // go to the file instead).
  OpenFailure Connect(std::string& why, bool* loaded) {
    RecoverStaleCompanions();
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, why);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, failing ? 0 : kBusyTimeoutMs);
    if (sqlite3_db_readonly(db, "main") == 1) {
      why = "the file is read-only";
      if (loaded) *loaded = LoadRows() == SQLITE_OK;
      CloseDb();
      return OpenFailure::Unwritable;
    }
    // The header is first read here, so a file of garbage fails on this statement.
    rc = Exec("PRAGMA journal_mode=WAL");
    if (rc == SQLITE_OK) rc = Exec("PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK && loaded) rc = QuickCheck(why);
    if (rc == SQLITE_OK)
      rc = Exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)");
    if (rc == SQLITE_OK && loaded) {
      rc = LoadRows();
      *loaded = rc == SQLITE_OK;
    }
    if (rc == SQLITE_OK) {
      rc = sqlite3_prepare_v3(db,
                              "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                              -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    }
    if (rc != SQLITE_OK) {
      if (loaded && *loaded) {
        // Read but not writable (a folder the game cannot write, say): the rows stay.
        if (why.empty()) why = LastError();
        CloseDb();
        return Classify(rc);
      }
      return Fail(rc, why);
    }
    // Replaces SQLite's automatic checkpoint on this connection with a request to the worker.
    sqlite3_wal_hook(db, OnCommit, &checkpointer);
    checkpointer.Start(path);
    return OpenFailure::None;
  }

  // The file opened only for reading: what it holds carries the run. An immutable open is the
  // last resort for a folder where not even the shared-memory index can be made.
  void LoadReadOnly() {
    for (int attempt = 0; attempt < 2; ++attempt) {
      std::string uri = "file:" + UriPath(path) + (attempt == 0 ? "?mode=ro" : "?mode=ro&immutable=1");
      int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
      if (rc == SQLITE_OK) rc = LoadRows();
      CloseDb();
      if (rc == SQLITE_OK) return;
      values.clear();
    }
  }

  static std::string UriPath(const std::string& p) {
    std::string out;
    for (char c : p) {
      if (c == '%' || c == '?' || c == '#') {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
        out += buf;
      } else {
        out += c;
      }
    }
    return out;
  }

  // A run that could only read the store leaves its -wal and -shm with the file's read-only
  // mode; once the file is writable again SQLite would still open them read-only and refuse
  // every write. Each such companion is replaced by a writable copy of itself (contents kept, so
  // a log not yet folded in is not lost), which needs only the folder to be writable.
  void RecoverStaleCompanions() {
    if (access(path.c_str(), W_OK) != 0) return;  // the file itself is read-only: nothing to fix
    struct stat fileStat {};
    if (stat(path.c_str(), &fileStat) != 0) return;
    for (const char* suffix : {"-wal", "-shm"}) {
      const std::string companion = path + suffix;
      if (access(companion.c_str(), F_OK) != 0 || access(companion.c_str(), W_OK) == 0) continue;
      std::string why;
      if (ReplaceWithWritableCopy(companion, fileStat.st_mode & 0666, why))
        Log::Warning("settings store %s: %s was read-only (left by a run that could not write); made it writable",
                     path.c_str(), companion.c_str());
      else
        Log::Warning("settings store %s: %s is read-only and could not be replaced (%s)", path.c_str(),
                     companion.c_str(), why.c_str());
    }
  }

  static bool ReplaceWithWritableCopy(const std::string& file, mode_t mode, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return why = "cannot read it", false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string tmp = file + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode | S_IWUSR);
    if (fd < 0) return why = std::strerror(errno), false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    std::error_code ec;
    if (ok) fs::rename(tmp, file, ec);
    if (!ok || ec) {
      why = ok ? ec.message() : "cannot write a copy";
      fs::remove(tmp, ec);
      return false;
    }
    return true;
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
    values.clear();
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
    if (rc != SQLITE_DONE) values.clear();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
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
    failing = true;
    if (writeFailureReported) return;
    writeFailureReported = true;
    Log::Error("settings store %s cannot be written (%s); settings are kept in memory and written once it can be",
               path.c_str(), why.c_str());
  }

  int Upsert(const std::string& key, const Stored& v) {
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
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // Writes every unsaved key, in one transaction when there are several, so the file never
  // holds half of a catch-up. True when nothing is left unsaved.
  bool WriteUnsaved() {
    if (unsaved.empty()) return true;
    if (path.empty()) return false;
    std::string why;
    if (!db) {
      std::error_code ec;
      fs::create_directories(fs::path(path).parent_path(), ec);
      if (Connect(why, nullptr) != OpenFailure::None) {
        ReportUnwritable(why);
        return false;
      }
    }
    const bool batch = unsaved.size() > 1;
    int rc = batch ? Exec("BEGIN IMMEDIATE") : SQLITE_OK;
    for (auto it = unsaved.begin(); rc == SQLITE_OK && it != unsaved.end(); ++it) rc = Upsert(*it, values.at(*it));
    if (rc == SQLITE_OK && batch) rc = Exec("COMMIT");
    if (rc != SQLITE_OK) {
      why = LastError();
      if (batch) Exec("ROLLBACK");
      ReportUnwritable(why);
      // A lock held elsewhere passes; keep the connection and try again at the next write
      // without waiting out the busy timeout each time. Anything else gets a fresh connection.
      if (IsBusy(rc))
        sqlite3_busy_timeout(db, 0);
      else
        CloseDb();
      return false;
    }
    if (failing) {
      Log::Info("settings store %s can be written again; %zu setting(s) kept in memory are on disk now", path.c_str(),
                unsaved.size());
      failing = false;
      writeFailureReported = false;
      sqlite3_busy_timeout(db, kBusyTimeoutMs);
    }
    unsaved.clear();
    return true;
  }

  void Write(const std::string& key, Stored v) {
    std::string text = Render(v);
    values[key] = std::move(v);
    if (path.empty()) {
      Log::Trace("settings written %s = %s", key.c_str(), text.c_str());
      return;
    }
    unsaved.insert(key);
    if (WriteUnsaved())
      Log::Trace("settings written %s = %s", key.c_str(), text.c_str());
    else
      Log::Trace("settings kept in memory %s = %s (not on disk yet)", key.c_str(), text.c_str());
  }

  const Stored* Find(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
  }

  void Reset() {
    CloseDb();
    values.clear();
    unsaved.clear();
    writeFailureReported = false;
    failing = false;
  }
};

SettingsStore::SettingsStore() : impl_(std::make_unique<Impl>()) {}
SettingsStore::~SettingsStore() {
  if (impl_->db) impl_->WriteUnsaved();  // no reopening (and no reporting) at exit
  impl_->CloseDb();
}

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
  m.Reset();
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
    m.values.clear();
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
    m.values.clear();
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
  impl_->Reset();
  impl_->path.clear();
}

void SettingsStore::Close() {
  impl_->WriteUnsaved();
  if (!impl_->unsaved.empty())
    Log::Error("settings store %s: %zu setting(s) never reached the file and are lost with this run",
               impl_->path.c_str(), impl_->unsaved.size());
  OpenInMemory();
}

bool SettingsStore::Flush() { return impl_->WriteUnsaved(); }

bool SettingsStore::persistent() const { return impl_->db != nullptr; }
const std::string& SettingsStore::path() const { return impl_->path; }
size_t SettingsStore::unsavedCount() const { return impl_->unsaved.size(); }
int SettingsStore::checkpointCount() const { return impl_->checkpointer.checkpoints(); }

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
