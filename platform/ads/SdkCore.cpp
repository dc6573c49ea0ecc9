#include "platform/ads/SdkCore.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Log.h"

namespace vesper::ads::detail {

namespace {
// splitmix64: a small generator whose sequence is the same on every compiler and library, so a
// seed gives the same fills everywhere.
uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

SdkCore& SdkCore::Get() {
  static SdkCore core;
  return core;
}

SdkCore::~SdkCore() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SdkCore::EnsureThread() {
  // Called with mutex_ held.
  if (thread_.joinable()) return;
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
  threadId_ = thread_.get_id();
}

void SdkCore::At(double due, std::function<void()> work) {
  std::lock_guard lock(mutex_);
  EnsureThread();
  queue_.emplace(std::make_pair(due, seq_++), std::move(work));
  // Nothing more: deliveries happen only inside Advance, so the main loop and the SDK thread
  // take turns and a seeded run repeats exactly.
}

void SdkCore::After(double delay, std::function<void()> work) {
  double now;
  {
    std::lock_guard lock(mutex_);
    now = clock_;
  }
  At(now + std::max(0.0, delay), std::move(work));
}

double SdkCore::Now() {
  std::lock_guard lock(mutex_);
  return clock_;
}

bool SdkCore::OnSdkThread() const { return std::this_thread::get_id() == threadId_; }

void SdkCore::Advance(double now) {
  std::unique_lock lock(mutex_);
  if (now > clock_) clock_ = now;
  if (queue_.empty() || queue_.begin()->first.first > clock_) return;
  EnsureThread();
  deliverUpTo_ = clock_;
  wake_.notify_all();
  // A handler that blocks for the main loop would hang both; after a few seconds the loop goes
  // on and says so rather than freezing the game.
  bool done = idle_.wait_for(lock, std::chrono::seconds(5),
                             [&] { return !busy_ && (queue_.empty() || queue_.begin()->first.first > deliverUpTo_); });
  deliverUpTo_ = -1;
  if (!done) {
    lock.unlock();
    Log::Error("ads: SDK handlers did not finish within 5 s; the main loop goes on");
  }
}

void SdkCore::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || (!queue_.empty() && queue_.begin()->first.first <= deliverUpTo_); });
    if (stop_) return;
    auto it = queue_.begin();
    auto work = std::move(it->second);
    queue_.erase(it);
    busy_ = true;
    lock.unlock();
    work();
    lock.lock();
    busy_ = false;
    if (queue_.empty() || queue_.begin()->first.first > deliverUpTo_) idle_.notify_all();
  }
}

AdsConfig SdkCore::config() {
  std::lock_guard lock(mutex_);
  return config_;
}

void SdkCore::Configure(const AdsConfig& config) {
  std::lock_guard lock(mutex_);
  rng_ = config.seed;  // a new configuration starts its seed's sequence again
  config_ = config;
}

double SdkCore::Draw() {
  std::lock_guard lock(mutex_);
  return static_cast<double>(SplitMix(rng_) >> 11) * 0x1.0p-53;
}

uint64_t SdkCore::NextSerial() {
  std::lock_guard lock(mutex_);
  return ++serial_;
}

void SdkCore::NoteLoad(const std::string& unitId, AdFormat format) {
  std::lock_guard lock(mutex_);
  auto [it, fresh] = units_.try_emplace(unitId);
  if (fresh) unitOrder_.push_back(unitId);
  it->second.unitId = unitId;
  it->second.format = format;
  it->second.state = "loading";
  it->second.loads++;
}

void SdkCore::NoteAnswer(const std::string& unitId, const std::optional<AdvertError>& error) {
  std::lock_guard lock(mutex_);
  auto it = units_.find(unitId);
  if (it == units_.end()) return;
  it->second.state = error ? "failed" : "loaded";
  it->second.lastError = error ? error->ToString() : "";
  if (error) it->second.failures++;
}

void SdkCore::NoteState(const std::string& unitId, const char* state, bool impression) {
  std::lock_guard lock(mutex_);
  auto it = units_.find(unitId);
  if (it == units_.end()) return;
  if (state) it->second.state = state;
  if (impression) it->second.impressions++;
}

std::vector<AdUnitRecord> SdkCore::Units() {
  std::lock_guard lock(mutex_);
  std::vector<AdUnitRecord> out;
  for (const auto& id : unitOrder_) out.push_back(units_.at(id));
  return out;
}

void SdkCore::Reset() {
  std::unique_lock lock(mutex_);
  stop_ = true;
  wake_.notify_all();
  lock.unlock();
  if (thread_.joinable()) thread_.join();
  lock.lock();
  stop_ = false;
  thread_ = std::thread();
  threadId_ = {};
  queue_.clear();
  seq_ = 0;
  clock_ = 0;
  deliverUpTo_ = -1;
  busy_ = false;
  config_ = AdsConfig{};
  rng_ = config_.seed;
  serial_ = 0;
  units_.clear();
  unitOrder_.clear();
  lock.unlock();
  std::lock_guard screenLock(screenMutex);
  screen = Screen{};
}

}  // namespace vesper::ads::detail
