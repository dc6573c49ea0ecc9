// The settings store: typed values on disk, conversions between types, literal keys, recovery from
// damaged files and unwritable locations, and that a set is on disk when it returns.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>  // a second connection, standing in for another process that holds the lock
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

using namespace vesper;
namespace fs = std::filesystem;

namespace {

// Tests the settings store against real files in a temporary folder made for each test and deleted
// afterwards. Most tests write through one store, let it close, and read through another, so the
// values must have come from disk. Trouble is judged by the process-wide log, which is cleared at
// the start so that counts of error and warning lines belong to the test at hand. Cases about file
// modes and sudden death run the store in a forked child that answers over a pipe, and lock
// contention comes from a second SQLite connection.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/vesper-store-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    Log::SetStderr(false);
    Log::Clear();
  }
  void TearDown() override {
    Log::SetStderr(true);
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  static int ErrorLines() {
    int n = 0;
    for (const LogLine& l : Log::Lines()) n += l.level == LogLevel::Error;
    return n;
  }
  // Names in `where` that start with `prefix`.
  static std::vector<std::string> Starting(const std::string& where, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(where)) {
      std::string name = e.path().filename().string();
      // rfind with position 0 can match only at the start, which makes this a prefix test.
      if (name.rfind(prefix, 0) == 0) out.push_back(name);
    }
    // Directory order is unspecified. Sorting also puts a name ahead of the same name with -wal
    // added, so callers can take element 0 as the main file.
    std::sort(out.begin(), out.end());
    return out;
  }

  static int WarningLinesNaming(const std::string& what) {
    int n = 0;
    for (const LogLine& l : Log::Lines()) n += l.level == LogLevel::Warning && l.text.find(what) != std::string::npos;
    return n;
  }

  // Runs `body` in a child process that file modes apply to (root's ignore them), and returns
  // what it reported. The test folder is opened up so that the child can reach it.
  std::string Unprivileged(const std::function<std::string()>& body) {
    // mkdtemp makes the folder accessible to its owner alone, which would shut out a child that
    // has changed user.
    chmod(dir.c_str(), 0755);
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      // The group has to be dropped first, since after setuid the process may no longer change it.
      // A test run that is not root skips both and keeps its own user.
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
      // The fork copied the parent's log lines; clearing them makes the counts in body cover the
      // child alone.
      Log::Clear();
      std::string out = body();
      if (write(fds[1], out.data(), out.size()) != ssize_t(out.size())) _exit(91);
      // _exit ends the child without running the parent's exit handlers or flushing its copied
      // output buffers, and keeps it from returning into the test runner.
      _exit(0);
    }
    // While the parent holds a write end, the read loop would never see end of file.
    close(fds[1]);
    std::string out;
    char buf[256];
    // Reading to the end comes before waitpid; in the other order, a child blocked on a full pipe
    // and the waiting parent would hold each other up.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // This is the raw wait status, not the exit code: on Linux, exit code 90 shows up as 23040.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + std::to_string(status);
    return out;
  }

  std::string dir;
};

TEST_F(SettingsStoreTest, TypedValuesRoundTripAndSurviveReopen) {
  // Neither folder exists yet, so Open has to create the whole path.
  const std::string where = dir + "/nested/deeper";
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(where));
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.path(), where + "/settings.db");
    store.SetInt("Mode", 1);
    store.SetInt("min", INT_MIN);
    store.SetInt("max", INT_MAX);
    store.SetFloat("Sensitivity", 0.1f);
    store.SetFloat("neg", -3.5e-7f);
    store.SetString("name", "Schwester \xc3\x9crsula");
    store.SetString("empty", "");
    store.SetInt("Activity", 12);
    store.SetInt("Activity", 13);  // an UPSERT, not a second row
  }
  SettingsStore store;
  ASSERT_TRUE(store.Open(where));
  EXPECT_EQ(store.GetInt("Mode"), 1);
  EXPECT_EQ(store.GetInt("min"), INT_MIN);
  EXPECT_EQ(store.GetInt("max"), INT_MAX);
  // The comparison is exact on purpose: a float must come back with the same bits, not merely
  // close.
  EXPECT_EQ(store.GetFloat("Sensitivity"), 0.1f);
  EXPECT_EQ(store.GetFloat("neg"), -3.5e-7f);
  EXPECT_EQ(store.GetString("name"), "Schwester \xc3\x9crsula");
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_EQ(store.GetInt("Activity"), 13);

  std::vector<SettingsStore::Entry> list = store.List();
  // Nine sets but eight keys, because Activity was set twice.
  ASSERT_EQ(list.size(), 8u);
  auto find = [&](const std::string& k) {
    for (auto& e : list)
      if (e.key == k) return e;
    // An unknown key gives a default Entry, so a missing row fails the checks below instead of
    // crashing the test.
    return SettingsStore::Entry{};
  };
  EXPECT_EQ(find("Sensitivity").type, SettingsStore::Type::Float);
  // Listed as the short form of the float, not with the extra digits that widening 0.1f to double
  // brings out.
  EXPECT_EQ(find("Sensitivity").value, "0.1");
  EXPECT_EQ(find("Activity").type, SettingsStore::Type::Int);
  EXPECT_EQ(find("Activity").value, "13");
  EXPECT_EQ(find("name").type, SettingsStore::Type::String);
  EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(SettingsStoreTest, MissingKeysReadTheFallback) {
  SettingsStore store;
  ASSERT_TRUE(store.Open(dir));
  EXPECT_EQ(store.GetInt("UnlockedLevel01"), 0);
  EXPECT_EQ(store.GetInt("UnlockedLevel01", 7), 7);
  EXPECT_EQ(store.GetFloat("Sensitivity"), 0.0f);
  EXPECT_EQ(store.GetString("nothing", "dflt"), "dflt");
  EXPECT_FALSE(store.HasKey("UnlockedLevel01"));
  // Reading with a fallback must not create the key.
  EXPECT_TRUE(store.List().empty());
}

TEST_F(SettingsStoreTest, ReadingAnotherTypeConvertsNumbersOnly) {
  SettingsStore store;
  ASSERT_TRUE(store.Open(dir));
  store.SetFloat("f", 2.75f);
  store.SetFloat("nf", -2.75f);
  store.SetFloat("huge", 1e20f);
  store.SetFloat("tiny", -1e20f);
  store.SetInt("i", 7);
  store.SetString("s", "12");
  EXPECT_EQ(store.GetInt("f"), 2);
  // Conversion cuts toward zero: -2.75 gives -2, where rounding down would give -3.
  EXPECT_EQ(store.GetInt("nf"), -2);
  // 1e20 does not fit an int, and a plain cast would be undefined behaviour, so the expected
  // result is the nearest limit.
  EXPECT_EQ(store.GetInt("huge"), INT_MAX);
  EXPECT_EQ(store.GetInt("tiny"), INT_MIN);
  EXPECT_EQ(store.GetFloat("i"), 7.0f);
  // The key exists, so the fallback 5 is not used, and the text "12" is not parsed either: a
  // string read as a number is 0. The other way round differs, as a number read as a string gives
  // the fallback.
  EXPECT_EQ(store.GetInt("s", 5), 0);
  EXPECT_EQ(store.GetFloat("s", 5), 0.0f);
  EXPECT_EQ(store.GetString("i", "fallback"), "fallback");

  // A set of another type replaces the type too, on disk as well.
  store.SetString("i", "seven");
  store.Close();
  ASSERT_TRUE(store.Open(dir));
  EXPECT_EQ(store.GetString("i"), "seven");
  EXPECT_EQ(store.GetInt("i"), 0);
}

TEST_F(SettingsStoreTest, KeysAndValuesWithSqlTextAreStoredLiterally) {
  const std::vector<std::string> nasty = {
      "it's", "\"quoted\"", "a;b", "x'); DROP TABLE settings; --", "' OR '1'='1", "?1", "%s%n", "line\nbreak",
  };
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(dir));
    // Pairing the list with its own reverse uses every string once as a key and once as a value:
    // with eight entries, key 0 gets value 7.
    for (size_t i = 0; i < nasty.size(); ++i) store.SetString(nasty[i], nasty[nasty.size() - 1 - i]);
  }
  SettingsStore store;
  ASSERT_TRUE(store.Open(dir));
  // An equal count shows that no two keys were merged and no row was lost.
  ASSERT_EQ(store.List().size(), nasty.size());
  for (size_t i = 0; i < nasty.size(); ++i) EXPECT_EQ(store.GetString(nasty[i]), nasty[nasty.size() - 1 - i]) << i;
  EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(SettingsStoreTest, EverySetIsTraced) {
  SettingsStore store;
  store.OpenInMemory();
  // Tracing is a process-wide switch, so it is turned off again before the checks. The trace goes
  // to standard output, hence the capture around the three sets.
  Log::EnableTrace(true);
  testing::internal::CaptureStdout();
  store.SetInt("Mode", 1);
  store.SetFloat("Sensitivity", 0.5f);
  store.SetString("who", "nun");
  std::string out = testing::internal::GetCapturedStdout();
  Log::EnableTrace(false);
  EXPECT_NE(out.find("settings written Mode = 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("settings written Sensitivity = 0.5\n"), std::string::npos) << out;
  EXPECT_NE(out.find("settings written who = nun\n"), std::string::npos) << out;
}

enum class Damage { Garbage, Truncated, Directory };

// Inherits the temporary folder and the log helpers, and adds the kind of damage as the test
// parameter.
class DamagedStoreTest : public SettingsStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsMovedAsideWithOneLineAndTheStoreStartsFromDefaults) {
  const std::string file = dir + "/settings.db";
  switch (GetParam()) {
    case Damage::Garbage: {
      std::ofstream(file, std::ios::binary) << std::string(5000, '\x5a') << "not a database";
      // A leftover write-ahead log has to move together with its database; left in place, it would
      // sit beside the fresh file under the matching name.
      std::ofstream(file + "-wal", std::ios::binary) << "stale log";
      break;
    }
    case Damage::Truncated: {
      {
        SettingsStore store;
        ASSERT_TRUE(store.Open(dir));
        // 300 values of 200 characters are about 60,000 bytes, enough for the file to span many
        // pages, so that cutting it in half really loses some.
        for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(i), std::string(200, char('a' + i % 26)));
      }
      ASSERT_FALSE(fs::exists(file + "-wal"));  // closing checkpointed everything into the file
      fs::resize_file(file, fs::file_size(file) / 2);
      break;
    }
    // The folder is given contents so that the check further down can tell moving it aside from
    // deleting it.
    case Damage::Directory: fs::create_directories(file + "/inside"); break;
  }
  // Building the damage may log lines of its own; the count below is for the recovery alone.
  Log::Clear();

  SettingsStore store;
  EXPECT_TRUE(store.Open(dir));
  EXPECT_TRUE(store.persistent());
  EXPECT_TRUE(store.List().empty());
  EXPECT_EQ(store.GetInt("key1"), 0);
  // Recovery is one error line that names both the damaged file and the name it was moved to.
  ASSERT_EQ(Log::Lines().size(), 1u);
  EXPECT_EQ(Log::Lines()[0].level, LogLevel::Error);
  EXPECT_NE(Log::Lines()[0].text.find(file), std::string::npos) << Log::Lines()[0].text;

  std::vector<std::string> aside = Starting(dir, "settings.db.corrupt-");
  ASSERT_FALSE(aside.empty());
  EXPECT_NE(Log::Lines()[0].text.find(aside[0]), std::string::npos) << Log::Lines()[0].text;
  if (GetParam() == Damage::Garbage) {
    EXPECT_EQ(aside.size(), 2u);  // the file and its stale log, under one name
    EXPECT_TRUE(fs::exists(dir + "/" + aside[0] + "-wal"));
  }
  if (GetParam() == Damage::Directory) {
    EXPECT_TRUE(fs::exists(dir + "/" + aside[0] + "/inside"));
  }

  // The fresh store is a working one.
  store.SetInt("Activity", 4);
  store.Close();
  ASSERT_TRUE(store.Open(dir));
  EXPECT_EQ(store.GetInt("Activity"), 4);
  // Reopening the replacement adds no line, so the damage is not reported twice.
  EXPECT_EQ(Log::Lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedStoreTest,
                         ::testing::Values(Damage::Garbage, Damage::Truncated, Damage::Directory),
                         [](const auto& info) {
                           // Gives the instances readable names in place of the default numbers;
                           // gtest does not allow spaces or punctuation in them.
                           switch (info.param) {
                             case Damage::Garbage: return "Garbage";
                             case Damage::Truncated: return "Truncated";
                             case Damage::Directory: return "Directory";
                           }
                           return "Unknown";
                         });

TEST_F(SettingsStoreTest, UnwritableLocationGoesOnInMemoryWithOneLine) {
  // Running as root ignores permissions, so block the directory with a regular file instead.
  std::ofstream(dir + "/blocker") << "x";
  SettingsStore store;
  EXPECT_FALSE(store.Open(dir + "/blocker/vesper"));
  EXPECT_FALSE(store.persistent());
  store.SetInt("Mode", 1);
  store.SetFloat("Sensitivity", 0.25f);
  store.SetString("who", "nun");
  store.SetInt("Mode", 2);
  EXPECT_EQ(store.GetInt("Mode"), 2);
  EXPECT_EQ(store.GetFloat("Sensitivity"), 0.25f);
  EXPECT_EQ(store.GetString("who"), "nun");
  // One error from Open covers the run; the four sets that follow add none.
  ASSERT_EQ(ErrorLines(), 1);
  EXPECT_NE(Log::Lines()[0].text.find(dir + "/blocker/vesper"), std::string::npos) << Log::Lines()[0].text;
}

// A folder the game cannot write, holding an intact store it can read and write: the saved
// values carry the run, later sets live in memory, and the file keeps what it had.
TEST_F(SettingsStoreTest, ReadOnlyFolderKeepsTheSavedValuesForTheRun) {
  const std::string where = dir + "/save";
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(where));
    store.SetInt("Activity", 7);
    store.SetString("who", "nun");
  }
  // The file itself is writable to everybody, so what stops the child is the folder: SQLite cannot
  // create its -wal and -shm files there.
  chmod((where + "/settings.db").c_str(), 0666);
  chmod(where.c_str(), 0555);
  std::string got = Unprivileged([&] {
    SettingsStore store;
    std::ostringstream out;
    // Since C++17 the operands of chained << are evaluated left to right, so Open has run before
    // the two reads.
    out << "open=" << store.Open(where) << " Activity=" << store.GetInt("Activity")
        << " who=" << store.GetString("who");
    store.SetInt("Activity", 8);
    out << " then=" << store.GetInt("Activity") << " errors=" << ErrorLines();
    return out.str();
  });
  EXPECT_EQ(got, "open=0 Activity=7 who=nun then=8 errors=1");
  // Write permission must come back for the store to open normally, and for TearDown to delete the
  // folder's contents.
  chmod(where.c_str(), 0755);
  SettingsStore store;
  ASSERT_TRUE(store.Open(where));
  // The child's 8 lived in its memory; the file still holds 7.
  EXPECT_EQ(store.GetInt("Activity"), 7);
}

// A run that could only read the store leaves -shm read-only beside it; once the file is
// writable again, the next run replaces that companion, says so, and writes.
TEST_F(SettingsStoreTest, StaleReadOnlyCompanionsAreReplacedAndReported) {
  const std::string where = dir + "/save";
  const std::string file = where + "/settings.db";
  fs::create_directories(where);
  // The child may run as another user and has to create the database here itself, which also makes
  // it the owner of the files.
  chmod(where.c_str(), 0777);
  ASSERT_EQ(Unprivileged([&] {
              SettingsStore store;
              if (!store.Open(where)) return "not opened";
              store.SetInt("Activity", 3);
              return "";
            }),
            "");
  // Now the child can only read the database: Open reports false, yet the saved 3 is still served.
  chmod(file.c_str(), 0444);
  ASSERT_EQ(Unprivileged([&] {
              SettingsStore store;
              return store.Open(where) ? "opened writable" : std::to_string(store.GetInt("Activity"));
            }),
            "3");
  struct stat shm {};
  ASSERT_EQ(stat((file + "-shm").c_str(), &shm), 0) << "the read-only run left no -shm";
  // 0222 covers the write bits of owner, group and others. These two checks confirm the starting
  // point; without a read-only -shm, the rest would prove nothing.
  ASSERT_EQ(shm.st_mode & 0222, 0u) << "the read-only run left -shm writable";
  // Only the database gets its write bit back; -shm stays read-only, which is the mismatch the
  // next run must repair.
  chmod(file.c_str(), 0644);

  std::string got = Unprivileged([&] {
    std::ostringstream out;
    {
      SettingsStore store;
      out << "open=" << store.Open(where);
      store.SetInt("Activity", 4);
      out << " unsaved=" << store.unsavedCount() << " warned=" << WarningLinesNaming(file + "-shm")
          << " errors=" << ErrorLines();
    }
    // The first store has closed by now, so the 4 read here was taken from the file.
    SettingsStore again;
    again.Open(where);
    out << " reopened=" << again.GetInt("Activity");
    return out.str();
  });
  EXPECT_EQ(got, "open=1 unsaved=0 warned=1 errors=0 reopened=4");
}

// Another process holds the write lock past the busy timeout: that write stays in memory, is
// traced as such, and the next write after the lock is gone takes it to the file too.
TEST_F(SettingsStoreTest, AWriteThatFailedReachesTheFileWithALaterOne) {
  SettingsStore store;
  ASSERT_TRUE(store.Open(dir));
  store.SetInt("Activity", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "/settings.db").c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without changing any data, and holds it until
  // the rollback.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  Log::EnableTrace(true);
  testing::internal::CaptureStdout();
  store.SetInt("Activity", 2);  // waits out the busy timeout, then fails
  store.SetInt("Cash", 50);     // still locked: kept as well, without waiting again
  const std::string locked = testing::internal::GetCapturedStdout();
  EXPECT_NE(locked.find("settings kept in memory Activity = 2 (not on disk yet)\n"), std::string::npos) << locked;
  // The trace must not claim a write that has not reached the file.
  EXPECT_EQ(locked.find("settings written"), std::string::npos) << locked;
  EXPECT_EQ(store.GetInt("Activity"), 2);
  EXPECT_EQ(store.unsavedCount(), 2u);
  // Two writes failed, but the outage is logged as an error just once.
  EXPECT_EQ(ErrorLines(), 1);

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  testing::internal::CaptureStdout();
  store.SetInt("Level", 3);
  const std::string back = testing::internal::GetCapturedStdout();
  Log::EnableTrace(false);
  EXPECT_NE(back.find("settings written Level = 3\n"), std::string::npos) << back;
  // Setting Level carried the waiting Activity and Cash along, so the count falls from 2 to 0.
  EXPECT_EQ(store.unsavedCount(), 0u);
  store.SetInt("Activity", 5);  // and the store goes on writing as usual
  EXPECT_EQ(ErrorLines(), 1);

  // store is still open, so a second instance is needed to see what the file holds and not what
  // the first keeps in memory.
  SettingsStore reader;
  ASSERT_TRUE(reader.Open(dir));
  EXPECT_EQ(reader.GetInt("Activity"), 5);
  EXPECT_EQ(reader.GetInt("Cash"), 50);
  EXPECT_EQ(reader.GetInt("Level"), 3);
}

TEST_F(SettingsStoreTest, FlushWritesWhatWasKeptWithoutAnotherSet) {
  SettingsStore store;
  ASSERT_TRUE(store.Open(dir));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "/settings.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store.SetInt("Activity", 9);
  // With the lock still held, Flush returns false and the value stays pending, which is what lets
  // the second Flush succeed.
  EXPECT_FALSE(store.Flush());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(store.Flush());
  SettingsStore reader;
  ASSERT_TRUE(reader.Open(dir));
  EXPECT_EQ(reader.GetInt("Activity"), 9);
}

// Checkpoints run on the store's worker: a long burst of sets gets them without any set doing
// one, and everything is in the file afterwards.
TEST_F(SettingsStoreTest, CheckpointsHappenOffTheWritingThread) {
  constexpr int kWrites = 4000;  // several times SQLite's checkpoint threshold of log pages
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(dir));
    // Just 100 keys are rewritten over and over: the log grows with the number of writes, not of
    // keys, so the database stays small.
    for (int i = 0; i < kWrites; ++i) store.SetInt("k" + std::to_string(i % 100), i);
    // The worker runs on its own time, so this polls for up to 500 × 10 ms = 5 seconds and stops
    // as soon as a checkpoint is counted.
    for (int wait = 0; wait < 500 && store.checkpointCount() == 0; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(store.checkpointCount(), 0);
  }
  SettingsStore store;
  ASSERT_TRUE(store.Open(dir));
  // The last 100 writes, 3900 to 3999, touch each key exactly once, so k0 must hold 3900 and k99
  // must hold 3999.
  for (int i = kWrites - 100; i < kWrites; ++i) ASSERT_EQ(store.GetInt("k" + std::to_string(i % 100)), i);
}

TEST_F(SettingsStoreTest, DefaultDirectoryFollowsXdgDataHome) {
  // Copies the value, because the pointer from getenv may go stale once setenv changes the
  // variable. nullopt marks a variable that was not set, which restore then unsets instead of
  // setting it to empty.
  auto keep = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto restore = [](const char* name, const std::optional<std::string>& v) {
    if (v)
      setenv(name, v->c_str(), 1);
    else
      unsetenv(name);
  };
  auto xdg = keep("XDG_DATA_HOME"), home = keep("HOME");
  setenv("HOME", "/home/player", 1);
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  // The checks are EXPECT and not ASSERT, so a failure still reaches the restore calls and the
  // changed environment does not leak into later tests.
  EXPECT_EQ(SettingsStore::DefaultDirectory(), "/data/xdg/vesper");
  setenv("XDG_DATA_HOME", "relative/xdg", 1);  // not absolute: ignored
  EXPECT_EQ(SettingsStore::DefaultDirectory(), "/home/player/.local/share/vesper");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(SettingsStore::DefaultDirectory(), "/home/player/.local/share/vesper");
  restore("XDG_DATA_HOME", xdg);
  restore("HOME", home);
}

// A child writes a burst and reports each completed set over a pipe; it is killed mid-burst. Every
// set it reported must be in the file the parent reopens.
TEST_F(SettingsStoreTest, ReportedWritesSurviveKillNine) {
  // Far more sets than the child can finish before the signal arrives; finishing would make the
  // test fail at the signal check.
  constexpr int kBurst = 200000;
  constexpr int kKillAfter = 300;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    SettingsStore store;
    if (!store.Open(dir)) _exit(2);
    for (int i = 0; i < kBurst; ++i) {
      store.SetInt("k" + std::to_string(i), i * 3);
      // Sent only after SetInt has returned, so a number in the pipe means that set was complete.
      // A write this small is atomic on a pipe, so the parent does not see half a number.
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
    }
    _exit(0);
  }
  // Needed for the loop below to end: read reports end of file only when no write end is left
  // open.
  close(fds[1]);
  int last = -1, got;
  while (read(fds[0], &got, sizeof got) == sizeof got) {
    EXPECT_EQ(got, last + 1);
    last = got;
    // Equality sends the signal once, after number 299. The loop then goes on draining what the
    // child had already reported, so last can end up higher, and those sets must have survived as
    // well.
    if (last + 1 == kKillAfter) kill(child, SIGKILL);
  }
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child finished before the kill";
  ASSERT_GE(last + 1, kKillAfter);

  SettingsStore store;
  ASSERT_TRUE(store.Open(dir));
  // The fallback -1 cannot be mistaken for a stored value, since i * 3 is never negative; k299,
  // for example, must read 897.
  for (int i = 0; i <= last; ++i) ASSERT_EQ(store.GetInt("k" + std::to_string(i), -1), i * 3) << "k" << i;
  // Opening after the kill must count as normal recovery, not as a damaged file.
  EXPECT_EQ(ErrorLines(), 0);
}

}  // namespace
