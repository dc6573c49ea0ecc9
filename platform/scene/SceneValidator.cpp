/*
 * Turns one scene or prefab file into a sorted list of findings. ValidateScene compiles the file
 * and, when that yields a plan, wraps it in a SceneRuleContext whose reports append to the same
 * list the compile issues are in. CheckMarks runs first, then the registered rules in name order,
 * so a rule must be registered before validation starts. Rules read the plan directly or ask for a
 * world built from it, which is made once and shared. Sorting and removing repeats come last,
 * after the context and its world are gone.
 */
#include "platform/scene/SceneValidator.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Value.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

namespace vesper {

SceneRuleContext::SceneRuleContext(const ScenePlan& plan, std::string file, bool prefab, std::vector<SceneIssue>& out)
    : plan_(plan), file_(std::move(file)), prefab_(prefab), out_(out) {}

SceneRuleContext::~SceneRuleContext() {
  // The world's teardown runs destruction hooks that may log; they are no finding either.
  if (!world_) return;
  const bool loud = Log::StderrEnabled();
  Log::SetStderr(false);
  // Reset by hand because members are destroyed only after this body ends, when stderr would
  // already be back on.
  world_.reset();
  Log::SetStderr(loud);
}

// `object` must be a real plan index: at() throws for -1, which only Report accepts.
void SceneRuleContext::ReportObject(int object, std::string message) {
  const ScenePlan::Site& at = plan_.objects.at(size_t(object)).written;
  Report(at.doc, at.offset, object, std::move(message));
}

void SceneRuleContext::ReportPosition(int object, std::string message) {
  const ScenePlan::Object& o = plan_.objects.at(size_t(object));
  // A null doc in positionWritten means no position was recorded, so the finding falls back to the
  // object's own entry.
  const ScenePlan::Site& at = o.positionWritten.doc ? o.positionWritten : o.written;
  Report(at.doc, at.offset, object, std::move(message));
}

// The pointers lead into the plan and are valid only as long as it lives. An unregistered type
// name gives an empty list, not an error.
std::vector<std::pair<int, const ScenePlan::Component*>> SceneRuleContext::ObjectsWith(
    std::string_view typeName) const {
  std::vector<std::pair<int, const ScenePlan::Component*>> found;
  const ComponentType* type = Registry::Instance().Find(typeName);
  if (!type) return found;
  for (size_t i = 0; i < plan_.objects.size(); ++i)
    for (const ScenePlan::Component& c : plan_.objects[i].components)
      if (c.type->IsA(type)) {
        found.emplace_back(int(i), &c);
        // One entry per object, even when several of its components match.
        break;
      }
  return found;
}

// Direct children only, found by a scan over the whole plan.
std::vector<int> SceneRuleContext::Children(int object) const {
  std::vector<int> children;
  for (size_t i = 0; i < plan_.objects.size(); ++i)
    if (plan_.objects[i].parent == object) children.push_back(int(i));
  return children;
}

// Climbs the parent links until a negative index. With parents 2 -> 1 -> 0 -> -1, IsUnder(2, 0)
// visits 2, 1, 0 and is true, while IsUnder(0, 2) visits only 0 and is false.
bool SceneRuleContext::IsUnder(int object, int ancestor) const {
  for (int i = object; i >= 0; i = plan_.objects[size_t(i)].parent)
    if (i == ancestor) return true;
  return false;
}

const Value* PlanField(const ScenePlan::Component& component, std::string_view name) {
  const Value* found = nullptr;
  for (const ScenePlan::Field& f : component.fields)
    if (f.info->name == name) found = &f.value;  // the last write wins, as in the build
  return found;
}

// Returns a copy, so the result outlives the temporary component a default is read from.
Value PlanValue(const ScenePlan::Component& component, std::string_view name) {
  if (const Value* v = PlanField(component, name)) return *v;
  const FieldInfo* info = component.type->FindField(name);
  if (!info || !info->get || !component.type->factory) return Value();
  // A fresh component holds the defaults; it never joins a world.
  std::unique_ptr<Component> fresh = component.type->factory();
  return info->get(*fresh);
}

// Gives -1 also for a reference into a live world (world not 0), whose index would mean nothing in
// the plan.
int PlanRef(const Value& value) {
  ObjectId id;
  if (auto* r = value.As<ObjectRef>())
    id = r->id();
  else if (auto* l = value.As<ComponentLink>())
    id = l->object.id();
  // References in a plan point into the plan itself: world 0, index = plan object.
  return id.IsNone() || id.world != 0 ? -1 : int(id.index);
}

World* SceneRuleContext::Built() {
  if (prefab_) return nullptr;
  if (!triedBuild_) {
    // Set before building, so a build that reports errors is not tried again for the next rule.
    triedBuild_ = true;
    const bool loud = Log::StderrEnabled();
    Log::SetStderr(false);
    world_ = std::make_unique<World>();
    std::vector<std::string> errors;  // the built-in checks have reported what the build refuses
    // Fills built_ with object ids by plan index; BuiltObject and PlanIndexOf translate through
    // it.
    BuildScene(plan_, *world_, nullptr, errors, &built_);
    Log::SetStderr(loud);
  }
  return world_.get();
}

// Does not build by itself: call Built() first, or world_ is still null and so is the result.
SceneObject* SceneRuleContext::BuiltObject(int index) const {
  if (!world_ || index < 0 || size_t(index) >= built_.size()) return nullptr;
  return world_->Get(built_[size_t(index)]);
}

int SceneRuleContext::PlanIndexOf(const SceneObject& object) const {
  for (size_t i = 0; i < built_.size(); ++i)
    if (built_[i] == object.id()) return int(i);
  return -1;
}

void SceneRuleContext::Report(const JsonDoc* doc, uint32_t offset, int object, std::string message) {
  SceneIssue issue;
  if (doc) {
    issue.file = doc->path;
    // The offset is turned into line and column here; without a doc the issue names just the
    // validated file.
    auto [line, col] = doc->LineColumn(offset);
    issue.line = line;
    issue.col = col;
  } else {
    issue.file = file_;
  }
  if (object >= 0) issue.object = plan_.PathOf(size_t(object));
  issue.message = std::move(message);
  out_.push_back(std::move(issue));
}

namespace {

// A function-local static exists from its first use, so rules can be registered during static
// initialisation in any order. The map also fixes the order rules run in.
std::map<std::string, SceneRule>& Rules() {
  static std::map<std::string, SceneRule> rules;
  return rules;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// A list counts as unset as soon as one entry is, at any depth; an empty list counts as set. Kinds
// not tested here count as set.
bool IsUnset(const Value& v) {
  if (v.IsNone()) return true;
  if (v.IsList()) return std::any_of(v.AsList().begin(), v.AsList().end(), [](const Value& e) { return IsUnset(e); });
  if (auto* r = v.As<ObjectRef>()) return r->id().IsNone();
  if (auto* l = v.As<ComponentLink>()) return l->object.id().IsNone();
  return false;
}

// A field of a plan component: what it was written as, and where a finding about it points.
struct FieldSite {
  SceneRuleContext& ctx;
  const ScenePlan::Component& comp;
  const FieldInfo& info;
  const ScenePlan::Field* written;
  int object;
  void Report(const std::string& message) const {
    if (written)
      ctx.Report(written->doc, written->offset, object, comp.type->name + ": " + message);
    else
      ctx.Report(comp.doc, comp.offset, object, comp.type->name + ": " + message);
  }
};

// Lists are checked entry by entry with the element's shape, and each bad entry is reported at the
// field's own position. A string is treated as a path only when the field is marked with an asset
// kind.
void CheckAssets(const FieldSite& site, const FieldShape& shape, const Value& v) {
  if (v.IsList() && shape.element) {
    for (const Value& e : v.AsList()) CheckAssets(site, *shape.element, e);
    return;
  }
  std::string path;
  AssetKind kind = site.info.asset;
  const void* key = nullptr;
  if (shape.kind == FieldKind::Asset) {
    auto* p = v.As<AssetPath>();
    if (!p) return;
    path = p->path;
    key = shape.refKey;
    // A kind marked on the field wins; otherwise it follows from the C++ asset type.
    if (kind == AssetKind::None) kind = AssetCache::KindOf(key);
  } else if (shape.kind == FieldKind::String && kind != AssetKind::None && v.IsString()) {
    path = v.AsString();
  } else {
    return;
  }
  if (path.empty()) return;
  std::string why;
  if (!CheckAssetPath(kind, key, path, why)) site.Report(Quoted(site.info.name) + ": " + why);
}

// The declarations' marks: required references, asset paths, ranges.
void CheckMarks(SceneRuleContext& ctx) {
  const ScenePlan& plan = ctx.plan();
  for (size_t i = 0; i < plan.objects.size(); ++i) {
    for (const ScenePlan::Component& comp : plan.objects[i].components) {
      for (const FieldInfo* info : comp.type->AllFields()) {
        const ScenePlan::Field* written = nullptr;
        // No break, so a field written twice is judged by its last write. Matching is by FieldInfo
        // address, not by name.
        for (const ScenePlan::Field& f : comp.fields)
          if (f.info == info) written = &f;
        FieldSite site{ctx, comp, *info, written, int(i)};
        // A prefab's own references may be left to its instances; its scenes check them.
        if (info->required && !ctx.isPrefab() && (!written || IsUnset(written->value)))
          site.Report(Quoted(info->name) +
                      (written && written->value.IsList() ? " has an entry that is not set" : " is not set"));
        // A field left at its default has no written value, so its asset and range are not
        // checked.
        if (!written) continue;
        CheckAssets(site, info->shape, written->value);
        const Value& v = written->value;
        // Both ends are allowed: with a range of 0 to 1, a written 1 passes and 1.5 is reported.
        if (info->range && v.IsNumber() && (v.AsFloat() < info->range->lo || v.AsFloat() > info->range->hi))
          site.Report(Quoted(info->name) + " is " + v.ToString() + ", outside " + Value(info->range->lo).ToString() +
                      " to " + Value(info->range->hi).ToString());
      }
    }
  }
}

}  // namespace

void RegisterSceneRule(std::string name, SceneRule rule) { Rules()[std::move(name)] = std::move(rule); }

// `error` is set only on failure. Scenes are looked up by name, prefabs are parsed and compiled in
// full, and other kinds go through the loader found by key.
bool CheckAssetPath(AssetKind kind, const void* typeKey, const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const char* what = AssetKindName(kind);
  if (kind == AssetKind::Scene) {
    if (SceneManager::SceneExists(path)) return true;
    error = std::string("scene ") + Quoted(path) + " does not exist (looked for " + SceneManager::ScenePath(path) + ")";
    return false;
  }
  if (kind == AssetKind::Prefab) {
    const std::string full = AssetCache::FullPath(path);
    std::string err;
    auto doc = ParseJsonFile(full, full, err);
    std::vector<std::string> errors;
    if (doc && CompileScene(doc, DiskPrefabSource(), errors, true)) return true;
    // A missing file is told apart from a broken one; for a broken one, `err` holds a parse
    // failure and errors[0] the first compile error.
    error = "prefab " + Quoted(path) +
            (fs::exists(full, ec) ? " does not load: " + (doc ? errors.at(0) : err)
                                  : " does not exist (looked for " + full + ")");
    return false;
  }
  // The field's own C++ type comes before the general key of its kind.
  const void* key = typeKey ? typeKey : AssetCache::KeyOfKind(kind);
  if (!key) {
    error = std::string("no loader for ") + what + " assets";
    return false;
  }
  std::string err;
  if (AssetCache::Check(key, path, err)) return true;
  const std::string full = AssetCache::FullPath(path);
  // A path containing ".." is never called missing; it gets the cache's own reason instead.
  if (path.find("..") == std::string::npos && !fs::exists(full, ec))
    error = std::string(what) + " " + Quoted(path) + " does not exist (looked for " + full + ")";
  else
    error = std::string(what) + " " + Quoted(path) + " does not load: " + err;
  return false;
}

std::vector<SceneIssue> ValidateScene(const std::string& path, bool prefab) {
  SceneCheck check = CheckSceneFile(path, prefab);
  std::vector<SceneIssue> issues = std::move(check.issues);
  if (check.plan) {
    // The context holds `issues` by reference, and this block ends its life before the list is
    // sorted.
    SceneRuleContext ctx(*check.plan, path, prefab, issues);
    CheckMarks(ctx);
    for (auto& [name, rule] : Rules()) rule(ctx);
  }
  // The file itself first, then the prefabs it uses; each in reading order.
  std::stable_sort(issues.begin(), issues.end(), [&](const SceneIssue& a, const SceneIssue& b) {
    // false sorts before true, so `a.file != path` puts the validated file ahead of its prefabs.
    // Findings at the same place keep the order they were reported in.
    return std::make_tuple(a.file != path, a.file, a.line, a.col) <
           std::make_tuple(b.file != path, b.file, b.line, b.col);
  });
  // unique compares neighbours only, so it has to follow the sort.
  issues.erase(std::unique(issues.begin(), issues.end(),
                           [](const SceneIssue& a, const SceneIssue& b) { return a.Format() == b.Format(); }),
               issues.end());
  return issues;
}

}  // namespace vesper
