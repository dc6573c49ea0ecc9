// File layout: 8-byte magic, then little-endian u64 hash, u32 channels, u32 zero, u64 sample
// count, u64 checksum of the sample bytes, then the samples (32-bit floats, interleaved).
#include "platform/audio/ClipCache.h"

#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/core/Asset.h"
#include "platform/core/CacheFolder.h"
#include "platform/core/Log.h"

namespace vesper {
namespace {

constexpr char kMagic[8] = {'V', 'C', 'L', 'I', 'P', 'S', '0', '1'};
constexpr size_t kHeader = 8 + 8 + 4 + 4 + 8 + 8;
// Bumped whenever the synthesiser's output changes, so old entries stop matching.
constexpr const char* kSynthVersion = "vesper-synth 2\n";
// The longest clip a description may make (120 s of stereo), so a damaged count cannot ask
// for an allocation of any size.
constexpr uint64_t kMaxSamples = uint64_t(120) * SoundClip::kSampleRate * 2;

// A clip on its way from a preparer to Load. Queued: waiting for the background worker;
// Working: being made; Ready: made (clip null when the description is bad); Taken: a Load
// needed it before the worker began, made it itself, and the worker is to drop the entry.
struct Prepared {
  enum class Stage { Queued, Working, Ready, Taken } stage = Stage::Working;
  std::shared_ptr<SoundClip> clip;
};
using Stage = Prepared::Stage;

struct Job {
  uint64_t hash;
  std::string text;
};

struct State {
  std::mutex mutex;
  std::condition_variable changed;
  std::string folder;
  bool enabled = true;
  std::map<uint64_t, Prepared> prepared;  // by recipe hash
  std::deque<Job> queue;
  std::thread worker;
  bool busy = false;
  bool stop = false;
  std::atomic<int> syntheses{0};
  std::atomic<int> reads{0};

  ~State() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stop = true;
      queue.clear();
    }
    changed.notify_all();
    if (worker.joinable()) worker.join();
  }
};

State& S() {
  static State s;
  return s;
}

uint64_t Fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
  auto p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// FNV's step over 64-bit words with a shift to fold high bits down: eight times fewer steps
// than bytewise FNV, which matters for a 5 MB clip read on the main loop.
uint64_t Checksum(const float* samples, size_t count) {
  const auto* p = reinterpret_cast<const uint8_t*>(samples);
  const size_t n = count * sizeof(float);
  uint64_t h = 1469598103934665603ull;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 1099511628211ull;
    h ^= h >> 29;
  }
  return Fnv(p + i, n - i, h);
}

void PutU64(uint8_t* at, uint64_t v) {
  for (int i = 0; i < 8; ++i) at[i] = uint8_t(v >> (8 * i));
}
void PutU32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}
uint64_t GetU64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= uint64_t(p[i]) << (8 * i);
  return v;
}
uint32_t GetU32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}

std::string FileName(const std::string& fullPath) { return fullPath.substr(fullPath.find_last_of('/') + 1); }

// The file's entry, else a synthesis that is then stored.
bool Produce(const std::string& displayPath, const std::string& text, uint64_t hash, SoundClip& clip,
             std::string& error) {
  if (ClipCache::Read(hash, clip)) return true;
  if (!SynthesizeClip(displayPath, text, clip, error)) return false;
  ++S().syntheses;
  ClipCache::Write(hash, clip);
  return true;
}

// Makes the clip of a Working entry and publishes it.
// (Its error is dropped: Load makes a failed clip again, for a message naming the asset.)
void MakeAndPublish(const std::string& text, uint64_t hash) {
  State& s = S();
  auto clip = std::make_shared<SoundClip>();
  std::string error;
  const bool ok = Produce("", text, hash, *clip, error);
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    Prepared& p = s.prepared[hash];
    p.stage = Stage::Ready;
    if (ok) p.clip = std::move(clip);
  }
  s.changed.notify_all();
}

void RunWorker() {
  State& s = S();
  std::unique_lock<std::mutex> lock(s.mutex);
  for (;;) {
    s.changed.wait(lock, [&] { return s.stop || !s.queue.empty(); });
    if (s.stop) return;
    Job job = std::move(s.queue.front());
    s.queue.pop_front();
    auto it = s.prepared.find(job.hash);
    if (it == s.prepared.end() || it->second.stage != Stage::Queued) {
      if (it != s.prepared.end() && it->second.stage == Stage::Taken) s.prepared.erase(it);
      continue;
    }
    it->second.stage = Stage::Working;
    s.busy = true;
    lock.unlock();
    MakeAndPublish(job.text, job.hash);
    lock.lock();
    s.busy = false;
    s.changed.notify_all();
  }
}

}  // namespace

std::string ClipCache::Folder() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().folder.empty() ? CacheFolder::Root() + "/clips" : S().folder;
}

void ClipCache::SetFolder(std::string folder) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().folder = std::move(folder);
}

void ClipCache::SetEnabled(bool on) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().enabled = on;
}

uint64_t ClipCache::HashOf(const std::string& recipeText) {
  return Fnv(recipeText.data(), recipeText.size(), Fnv(kSynthVersion, std::strlen(kSynthVersion)));
}

std::string ClipCache::PathFor(uint64_t hash) {
  char name[32];
  std::snprintf(name, sizeof name, "%016" PRIx64 ".clip", hash);
  return Folder() + "/" + name;
}

bool ClipCache::Read(uint64_t hash, SoundClip& out) {
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    if (!S().enabled) return false;
  }
  const std::string path = PathFor(hash);
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  uint8_t h[kHeader] = {};
  in.read(reinterpret_cast<char*>(h), kHeader);
  const uint64_t count = GetU64(h + 24);
  const uint32_t channels = GetU32(h + 16);
  bool ok = !ec && in.gcount() == std::streamsize(kHeader) && std::memcmp(h, kMagic, 8) == 0 && GetU64(h + 8) == hash &&
            (channels == 1 || channels == 2) && GetU32(h + 20) == 0 && count <= kMaxSamples && count % channels == 0 &&
            size == kHeader + count * sizeof(float);
  std::vector<float> samples;
  if (ok) {
    samples.resize(size_t(count));
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(count * sizeof(float)));
    ok = in.gcount() == std::streamsize(count * sizeof(float)) &&
         GetU64(h + 32) == Checksum(samples.data(), samples.size());
  }
  if (!ok) {
    Log::Warning("%s: damaged sound cache file, synthesising again", path.c_str());
    return false;
  }
  out.channels = int(channels);
  out.samples = std::move(samples);
  ++S().reads;
  return true;
}

bool ClipCache::Write(uint64_t hash, const SoundClip& clip) {
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    if (!S().enabled) return false;
  }
  const std::string folder = Folder();
  const std::string path = PathFor(hash);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  uint8_t h[kHeader];
  std::memcpy(h, kMagic, 8);
  PutU64(h + 8, hash);
  PutU32(h + 16, uint32_t(clip.channels));
  PutU32(h + 20, 0);
  PutU64(h + 24, clip.samples.size());
  PutU64(h + 32, Checksum(clip.samples.data(), clip.samples.size()));
  // Named per process and thread: two loaders may store the same clip at once.
  const std::string tmp = path + ".tmp" + std::to_string(getpid()) + "-" +
                          std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()));
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(h), kHeader) ||
        !out.write(reinterpret_cast<const char*>(clip.samples.data()),
                   std::streamsize(clip.samples.size() * sizeof(float)))) {
      Log::Warning("%s: cannot write the sound cache", tmp.c_str());
      out.close();
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    Log::Warning("%s: cannot write the sound cache: %s", path.c_str(), ec.message().c_str());
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

std::shared_ptr<SoundClip> ClipCache::Load(const std::string& fullPath, const std::string& displayPath,
                                           std::string& error) {
  std::string text;
  if (!ReadAssetText(fullPath, text, error)) return nullptr;
  const uint64_t hash = HashOf(text);
  State& s = S();
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    auto it = s.prepared.find(hash);
    if (it != s.prepared.end()) {
      if (it->second.stage == Stage::Queued) {
        it->second.stage = Stage::Taken;  // needed now: made below rather than waited for
      } else if (it->second.stage != Stage::Taken) {
        s.changed.wait(lock, [&] { return it->second.stage == Stage::Ready; });
        std::shared_ptr<SoundClip> clip = std::move(it->second.clip);
        s.prepared.erase(it);
        if (clip) {
          clip->name = FileName(fullPath);
          return clip;
        }
        // It failed where it was prepared: made again here, for the error message.
      }
    }
  }
  auto clip = std::make_shared<SoundClip>();
  clip->name = FileName(fullPath);
  if (!Produce(displayPath, text, hash, *clip, error)) return nullptr;
  return clip;
}

void ClipCache::Prepare(const std::string& fullPath) {
  std::string text, error;
  if (!ReadAssetText(fullPath, text, error)) return;  // Load reports it
  const uint64_t hash = HashOf(text);
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    auto [it, added] = S().prepared.emplace(hash, Prepared{});
    if (!added) {
      if (it->second.stage != Stage::Queued) return;  // made, being made, or taken already
      it->second.stage = Stage::Working;              // done here; the worker will skip it
    }
  }
  MakeAndPublish(text, hash);
}

void ClipCache::PrepareInBackground(const std::string& fullPath) {
  std::string text, error;
  if (!ReadAssetText(fullPath, text, error)) return;
  const uint64_t hash = HashOf(text);
  State& s = S();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.stop) return;
    Prepared queued;
    queued.stage = Stage::Queued;
    if (!s.prepared.emplace(hash, std::move(queued)).second) return;
    s.queue.push_back(Job{hash, std::move(text)});
    if (!s.worker.joinable()) s.worker = std::thread(RunWorker);
  }
  s.changed.notify_all();
}

void ClipCache::WaitForBackground() {
  State& s = S();
  std::unique_lock<std::mutex> lock(s.mutex);
  s.changed.wait(lock, [&] { return s.queue.empty() && !s.busy; });
}

void ClipCache::DropPrepared() {
  WaitForBackground();
  std::lock_guard<std::mutex> lock(S().mutex);
  std::erase_if(S().prepared, [](const auto& entry) { return entry.second.stage == Stage::Ready; });
}

int ClipCache::synthesisCount() { return S().syntheses.load(); }
int ClipCache::fileReadCount() { return S().reads.load(); }

}  // namespace vesper
