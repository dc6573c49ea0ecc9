// The scene loader. Synchronous loads and activations of finished asynchronous loads happen in
// this system's end-of-frame phase: the new file is checked completely first, so a broken scene
// leaves the current one in place. Asynchronous loads read, parse and check on a worker thread,
// which also prepares the assets that have a preparer (synthesised clips), so activation only
// builds objects; the building always happens on the main loop. A synchronous load hands the
// same preparation to the assets' own workers, for whatever is not needed at once.
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFile.h"

namespace vesper {

VESPER_ENGINE_SYSTEM(SceneManager, SystemOrder::Scenes);

namespace {

std::string& SceneFolderSetting() {
  static std::string folder;
  return folder;
}

bool& DeterministicLoadsSetting() {
  static bool on = true;
  return on;
}

std::string JoinErrors(const std::vector<std::string>& errors) {
  std::string out;
  for (const auto& e : errors) out += (out.empty() ? "" : "\n") + e;
  return out;
}

struct AsyncJob {
  std::string name;
  std::string path;
  std::shared_ptr<AsyncOperation> op;
  std::thread worker;
  std::atomic<float> progress{0};
  std::atomic<bool> parsed{false};
  std::atomic<bool> cancel{false};
  uint64_t startFrame = 0;
  // Written by the worker before `parsed` is set, read by the main loop after.
  std::shared_ptr<ScenePlan> plan;
  std::vector<std::string> errors;
  // Main loop only.
  bool failed = false;
};

void PrepareValue(const Value& v, bool here) {
  if (const AssetPath* a = v.As<AssetPath>())
    AssetCache::Prepare(a->path, here);
  else if (v.IsString())
    AssetCache::Prepare(v.AsString(), here);  // only paths with a preparer's suffix do anything
  else if (v.IsList())
    for (const Value& item : v.AsList()) PrepareValue(item, here);
  else if (v.IsMap())
    for (const auto& [key, item] : v.AsMap()) PrepareValue(item, here);
}

// Every asset a plan's fields name that has a preparer, prepared here or on its worker.
void PrepareAssets(const ScenePlan& plan, bool here) {
  for (const ScenePlan::Object& o : plan.objects)
    for (const ScenePlan::Component& c : o.components)
      for (const ScenePlan::Field& f : c.fields) PrepareValue(f.value, here);
}

}  // namespace

struct SceneManager::Impl {
  std::optional<std::string> pendingSync;
  std::shared_ptr<AsyncJob> async;
  std::vector<std::shared_ptr<AsyncJob>> retired;  // superseded jobs whose worker may still run
  struct CachedDoc {
    std::filesystem::file_time_type mtime;
    uintmax_t size = 0;
    std::shared_ptr<const JsonDoc> doc;
  };
  std::map<std::string, CachedDoc> prefabDocs;

  ~Impl() {
    if (async) retired.push_back(std::move(async));
    for (auto& job : retired) {
      job->cancel = true;
      if (job->worker.joinable()) job->worker.join();
    }
  }

  void Retire() {
    if (!async) return;
    async->cancel = true;
    retired.push_back(std::move(async));
    async.reset();
  }

  void ReapRetired() {
    std::erase_if(retired, [](const std::shared_ptr<AsyncJob>& job) {
      if (!job->parsed.load(std::memory_order_acquire)) return false;
      if (job->worker.joinable()) job->worker.join();
      return true;
    });
  }

  // Prefab files are read once and re-read only when they change on disk.
  PrefabSource Prefabs() {
    return [this](const std::string& assetPath, std::string& error) -> std::shared_ptr<const JsonDoc> {
      std::string full = AssetCache::FullPath(assetPath);
      std::error_code ec;
      auto mtime = std::filesystem::last_write_time(full, ec);
      uintmax_t size = ec ? 0 : std::filesystem::file_size(full, ec);
      if (ec) {
        error = full + ": cannot open the file";
        return nullptr;
      }
      auto it = prefabDocs.find(full);
      if (it != prefabDocs.end() && it->second.mtime == mtime && it->second.size == size) return it->second.doc;
      auto doc = ParseJsonFile(full, full, error);
      if (!doc) return nullptr;
      prefabDocs[full] = {mtime, size, doc};
      return doc;
    };
  }
};

SceneManager::SceneManager(World& world) : impl_(std::make_unique<Impl>()), world_(world) {}

SceneManager::~SceneManager() = default;

void SceneManager::SetDeterministicLoads(bool on) { DeterministicLoadsSetting() = on; }

void SceneManager::SetSceneFolder(std::string folder) { SceneFolderSetting() = std::move(folder); }

std::string SceneManager::SceneFolder() {
  const std::string& folder = SceneFolderSetting();
  return folder.empty() ? AssetCache::ContentRoot() + "/scenes" : folder;
}

std::string SceneManager::ScenePath(const std::string& name) { return SceneFolder() + "/" + name + ".json"; }

std::vector<std::string> SceneManager::SceneNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(SceneFolder(), ec))
    if (entry.path().extension() == ".json" && entry.is_regular_file(ec)) names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool SceneManager::SceneExists(const std::string& name) {
  std::error_code ec;
  return !name.empty() && std::filesystem::is_regular_file(ScenePath(name), ec);
}

const std::string& SceneManager::currentScene() const { return world_.sceneName(); }

void SceneManager::LoadScene(const std::string& name) {
  if (!SceneExists(name)) {
    Log::Error("scene \"%s\" not found (%s)", name.c_str(), ScenePath(name).c_str());
    return;
  }
  impl_->pendingSync = name;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  if (!SceneExists(name)) {
    // The operation never completes, so a routine waiting on it waits in the current scene.
    Log::Error("scene \"%s\" not found (%s)", name.c_str(), ScenePath(name).c_str());
    return op;
  }
  impl_->Retire();
  auto job = std::make_shared<AsyncJob>();
  job->name = name;
  job->path = ScenePath(name);
  job->op = op;
  job->startFrame = world_.time().frameCount;
  job->worker = std::thread([job] {
    JsonParseOptions options;
    options.progress = &job->progress;
    options.cancel = &job->cancel;
    std::string error;
    std::shared_ptr<JsonDoc> doc = ParseJsonFile(job->path, job->path, error, options);
    if (!doc) {
      job->errors.push_back(std::move(error));
    } else if (!job->cancel) {
      // Prefabs are read afresh here: the main loop's prefab cache is the main loop's own.
      PrefabSource prefabs = [](const std::string& assetPath, std::string& err) -> std::shared_ptr<const JsonDoc> {
        std::string full = AssetCache::FullPath(assetPath);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(full, ec)) {
          err = full + ": cannot open the file";
          return nullptr;
        }
        return ParseJsonFile(full, full, err);
      };
      job->plan = CompileScene(std::move(doc), prefabs, job->errors);
      if (job->plan && !job->cancel) PrepareAssets(*job->plan, true);
    }
    job->parsed.store(true, std::memory_order_release);
  });
  impl_->async = std::move(job);
  return op;
}

namespace {

struct Loaded {
  std::shared_ptr<ScenePlan> plan;
  std::vector<std::string> errors;
};

Loaded ParseAndCompile(const std::string& path, const PrefabSource& prefabs) {
  Loaded out;
  std::string err;
  auto doc = ParseJsonFile(path, path, err);
  if (!doc) {
    out.errors.push_back(err);
    return out;
  }
  out.plan = CompileScene(doc, prefabs, out.errors);
  return out;
}

void LogErrors(const std::string& what, const std::vector<std::string>& errors) {
  Log::Error("%s", what.c_str());
  for (const auto& e : errors) Log::Error("%s", e.c_str());
}

}  // namespace

// Swaps scenes: everything not marked to survive goes, then the checked plan is built.
static void Replace(World& world, const std::string& name, const ScenePlan& plan) {
  PrepareAssets(plan, false);  // ready, or on their way, before the first object asks
  world.ClearScene();
  std::vector<std::string> errors;
  BuildScene(plan, world, nullptr, errors);
  for (const auto& e : errors) Log::Error("%s", e.c_str());
  world.SetSceneName(name);
  Log::Trace("scene loaded %s", name.c_str());
  Log::Info("scene \"%s\" loaded", name.c_str());
}

bool SceneManager::LoadNow(const std::string& name, std::string* error) {
  // Anything still waiting would otherwise replace this scene at the end of the frame.
  impl_->pendingSync.reset();
  impl_->Retire();
  if (!SceneExists(name)) {
    std::string msg = "scene \"" + name + "\" not found (" + ScenePath(name) + ")";
    if (error)
      *error = msg;
    else
      Log::Error("%s", msg.c_str());
    return false;
  }
  Loaded l = ParseAndCompile(ScenePath(name), impl_->Prefabs());
  if (!l.plan) {
    if (error)
      *error = JoinErrors(l.errors);
    else
      LogErrors("scene \"" + name + "\" not loaded:", l.errors);
    return false;
  }
  Replace(world_, name, *l.plan);
  return true;
}

bool SceneManager::AddFromFile(const std::string& path, std::string* error) {
  std::error_code ec;
  std::string file = std::filesystem::is_regular_file(path, ec) ? path : AssetCache::FullPath(path);
  Loaded l = ParseAndCompile(file, impl_->Prefabs());
  if (!l.plan) {
    if (error)
      *error = JoinErrors(l.errors);
    else
      LogErrors("\"" + path + "\" not added:", l.errors);
    return false;
  }
  std::vector<std::string> errors;
  BuildScene(*l.plan, world_, nullptr, errors);
  for (const auto& e : errors) Log::Error("%s", e.c_str());
  return true;
}

SceneObject* SceneManager::InstantiatePrefab(const std::string& assetPath, Transform* parent, std::string* error) {
  std::string err;
  auto doc = impl_->Prefabs()(assetPath, err);
  std::vector<std::string> errors;
  std::shared_ptr<ScenePlan> plan;
  if (!doc)
    errors.push_back(err);
  else
    plan = CompileScene(doc, impl_->Prefabs(), errors, true);
  if (!plan) {
    if (error)
      *error = JoinErrors(errors);
    else
      LogErrors("prefab \"" + assetPath + "\" not spawned:", errors);
    return nullptr;
  }
  std::vector<std::string> buildErrors;
  std::vector<ObjectRef> tops = BuildScene(*plan, world_, parent, buildErrors);
  for (const auto& e : buildErrors) Log::Error("%s", e.c_str());
  return tops.empty() ? nullptr : tops.front().Get();
}

void SceneManager::OnEndOfFrame() {
  Impl& s = *impl_;
  s.ReapRetired();
  if (s.pendingSync) {
    std::string name = *s.pendingSync;
    s.pendingSync.reset();
    s.Retire();  // a named load supersedes a waiting asynchronous one
    Loaded l = ParseAndCompile(ScenePath(name), s.Prefabs());
    if (!l.plan)
      LogErrors("scene \"" + name + "\" not loaded:", l.errors);
    else
      Replace(world_, name, *l.plan);
    return;
  }
  if (!s.async) return;
  AsyncJob& job = *s.async;
  if (job.failed) return;
  // Headless frames take no real time, so only waiting here makes the frame count of a load
  // independent of how fast the worker happens to be.
  if (DeterministicLoadsSetting() && world_.time().frameCount > job.startFrame && job.worker.joinable() &&
      !job.parsed.load(std::memory_order_acquire))
    job.worker.join();
  if (!job.parsed.load(std::memory_order_acquire)) {
    job.op->progress = std::min(0.9f * job.progress.load(std::memory_order_relaxed), 0.9f);
    return;
  }
  if (job.worker.joinable()) job.worker.join();
  if (!job.plan) {
    job.failed = true;
    LogErrors("scene \"" + job.name + "\" not loaded:", job.errors);
    return;
  }
  job.op->progress = 0.9f;
  if (!job.op->allowSceneActivation) return;
  std::shared_ptr<AsyncJob> done = std::move(s.async);
  s.async.reset();
  Replace(world_, done->name, *done->plan);
  done->op->progress = 1;
  done->op->isDone = true;
}

}  // namespace vesper
