#include "platform/core/World.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "platform/core/Log.h"

namespace vesper {

namespace {
uint16_t g_nextWorld = 1;  // 0 is never a world, so a default handle resolves to none
World* g_current = nullptr;
constexpr int kMaxPhysicsStepsPerFrame = 8;  // keeps a long frame from spiralling
}  // namespace

SceneObject* ResolveObject(ObjectId id) {
  if (id.IsNone()) return nullptr;
  World* w = World::FromIndex(id.world);
  return w ? w->Get(id) : nullptr;
}

Component* ResolveComponent(ComponentId id) {
  if (id.IsNone()) return nullptr;
  World* w = World::FromIndex(id.world);
  return w ? w->Get(id) : nullptr;
}

World::World(uint64_t seed) : random_(seed) {
  index_ = g_nextWorld++;
  if (g_nextWorld == 0) g_nextWorld = 1;
  worlds_[index_] = this;
  g_current = this;
  // The stamp follows whichever world is current: a clock bound to this world would outlive it
  // and would stamp another world's lines with this one's time.
  Log::SetClock([] { return g_current ? g_current->time_.time : 0.0; });
  // Every declared system, once, in SystemOrder (declaration order within one place).
  const auto& declared = detail::DeclaredSystems();
  std::vector<size_t> order(declared.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return declared[a].order < declared[b].order; });
  systems_.resize(declared.size());
  for (size_t i : order) {
    systems_[i] = declared[i].make(*this);
    systemOrder_.push_back(systems_[i].get());
  }
}

World::~World() {
  // Destroy every object (hooks included) while systems still exist, then the systems.
  scheduler_.Clear();
  std::vector<ObjectId> roots = roots_;
  for (ObjectId id : roots) DestroyNow(id);
  // Last installed goes first.
  for (auto it = systemOrder_.rbegin(); it != systemOrder_.rend(); ++it)
    for (auto& s : systems_)
      if (s.get() == *it) s.reset();
  systemOrder_.clear();
  systems_.clear();
  worlds_[index_] = nullptr;
  if (g_current == this) g_current = nullptr;
}

World* World::worlds_[World::kMaxWorlds] = {};

World* World::Current() { return g_current; }
World* World::SwapCurrent(World* w) { return std::exchange(g_current, w); }

// ---------------------------------------------------------------------------------------------
// Objects

SceneObject& World::CreateObject(std::string name, Transform* parent) {
  CheckThread("World::CreateObject");
  uint32_t index;
  if (!freeObjects_.empty()) {
    index = freeObjects_.back();
    freeObjects_.pop_back();
  } else {
    index = uint32_t(objects_.size());
    objects_.emplace_back();
  }
  ObjectSlot& slot = objects_[index];
  slot.obj.reset(new SceneObject());
  SceneObject& o = *slot.obj;
  o.id_ = ObjectId{index, index_, slot.generation};
  o.transform_.owner_ = o.id_;
  o.name_ = std::move(name);
  ++liveObjects_;
  ++hierarchyEdits_;
  if (parent) {
    SceneObject& p = parent->object();
    o.transform_.parent_ = p.id_;
    p.transform_.children_.push_back(o.id_);
    o.activeInHierarchy_ = p.activeInHierarchy_ && !building();
  } else {
    roots_.push_back(o.id_);
    o.activeInHierarchy_ = !building();
  }
  if (building()) {
    o.inOpenBuild_ = true;
    builtAll_.push_back(o.id_);
    if (!parent || !parent->object().inOpenBuild_) built_.push_back(o.id_);
  }
  OrderChanged();
  return o;
}

void World::OffThread(const char* what) {
  std::fprintf(stderr,
               "vesper: %s called off the main loop: scene objects belong to the main loop's thread; "
               "hand the work to the main loop (the ads SDK's MainLoopExecutor::Post)\n",
               what);
  std::fflush(stderr);
  std::abort();
}

// Depth-first from `o`; false once `fn` asked to stop. Children by index: `fn` may add some.
template <class Fn>
bool World::Visit(SceneObject& o, Fn& fn) const {
  if (!fn(o)) return false;
  const std::vector<ObjectId>& children = o.transform_.children_;
  for (size_t i = 0; i < children.size(); ++i)
    if (SceneObject* child = Get(children[i]))
      if (!Visit(*child, fn)) return false;
  return true;
}

void World::ForEachObject(const std::function<bool(SceneObject&)>& fn) const {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (SceneObject* o = Get(roots_[i]))
      if (!Visit(*o, fn)) return;
}

SceneObject* World::FindObject(std::string_view name) const {
  SceneObject* found = nullptr;
  auto match = [&](SceneObject& o) {
    if (o.name_ == name) found = &o;
    return found == nullptr;
  };
  for (size_t i = 0; i < roots_.size() && !found; ++i)
    if (SceneObject* o = Get(roots_[i])) Visit(*o, match);
  return found;
}

const std::vector<ComponentId>& World::LookupOrder() const {
  if (lookupBuiltAt_ == orderEdits_) return lookupOrder_;
  lookupOrder_.clear();
  auto add = [&](SceneObject& o) {
    lookupOrder_.insert(lookupOrder_.end(), o.components_.begin(), o.components_.end());
    return true;
  };
  for (ObjectId r : roots_)
    if (SceneObject* o = Get(r)) Visit(*o, add);
  lookupBuiltAt_ = orderEdits_;
  return lookupOrder_;
}

std::vector<Component*> World::ComponentsInOrder() const {
  std::vector<Component*> out;
  const std::vector<ComponentId>& order = LookupOrder();
  out.reserve(order.size());
  for (ComponentId id : order)
    if (Component* c = Get(id)) out.push_back(c);
  return out;
}

Component* World::AddComponent(SceneObject& obj, std::unique_ptr<Component> c, const ComponentType* type) {
  return AddComponent(obj, std::move(c), type, type ? type->hooks : Hook::All);
}

Component* World::AddComponent(SceneObject& obj, std::unique_ptr<Component> c, const ComponentType* type,
                               uint8_t hooks) {
  uint32_t index;
  if (!freeComponents_.empty()) {
    index = freeComponents_.back();
    freeComponents_.pop_back();
  } else {
    index = uint32_t(components_.size());
    components_.emplace_back();
  }
  ComponentSlot& slot = components_[index];
  slot.c = std::move(c);
  Component& comp = *slot.c;
  comp.id_ = ComponentId{index, index_, slot.generation};
  comp.owner_ = obj.id_;
  comp.type_ = type;
  comp.hooks_ = hooks;
  obj.components_.push_back(comp.id_);
  OrderChanged();
  // Objects of an open build are still hidden; a shown object is live, build or not.
  if (obj.activeInHierarchy_) {
    comp.created_ = true;
    comp.OnCreate();
    if (obj.activeInHierarchy_ && comp.enabled_ && !comp.live_ && Get(comp.id_)) {
      SetLive(comp, true);
      comp.OnEnable();
    }
  }
  return &comp;
}

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
  assert(buildDepth_ > 0);
  if (--buildDepth_ > 0) return;
  std::vector<ObjectId> built = std::move(built_);
  built_.clear();
  for (ObjectId id : builtAll_)
    if (SceneObject* o = Get(id)) o->inOpenBuild_ = false;
  builtAll_.clear();
  for (ObjectId id : built) {
    SceneObject* o = Get(id);
    if (!o) continue;
    SceneObject* p = o->transform_.parent() ? &o->transform_.parent()->object() : nullptr;
    if (o->activeSelf_ && (!p || p->activeInHierarchy_)) Activate(*o);
  }
}

void World::Activate(SceneObject& obj) {
  obj.activeInHierarchy_ = true;
  if (Log::TraceEnabled()) Log::Trace("shown %s", obj.Path().c_str());
  RunActivationHooks(obj);
}

// The creation hook runs for every component; the enable hook only while the object is still
// shown (a creation hook may hide its own object, as an activity authored hidden does).
void World::RunActivationHooks(SceneObject& obj) {
  ObjectId id = obj.id_;
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component* c = Get(obj.components_[i]);
    if (!c) continue;
    if (!c->created_) {
      c->created_ = true;
      c->OnCreate();
      if (!Get(id)) return;
    }
    if (obj.activeInHierarchy_ && c->enabled_ && !c->live_ && Get(c->id_)) {
      SetLive(*c, true);
      c->OnEnable();
      if (!Get(id)) return;
    }
  }
  std::vector<ObjectId> children = obj.transform_.children_;
  for (ObjectId cid : children) {
    if (!obj.activeInHierarchy_) return;
    SceneObject* child = Get(cid);
    if (!child || !child->activeSelf_ || child->activeInHierarchy_) continue;
    child->activeInHierarchy_ = true;
    RunActivationHooks(*child);
  }
}

void World::Deactivate(SceneObject& obj) {
  if (!obj.activeInHierarchy_) return;
  obj.activeInHierarchy_ = false;
  if (Log::TraceEnabled()) Log::Trace("hidden %s", obj.Path().c_str());
  // Flags first for the whole subtree, so a disable hook already sees its children hidden.
  std::vector<SceneObject*> subtree;
  std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
    subtree.push_back(&o);
    for (ObjectId cid : o.transform_.children_)
      if (SceneObject* ch = Get(cid))
        if (ch->activeInHierarchy_) {
          ch->activeInHierarchy_ = false;
          collect(*ch);
        }
  };
  collect(obj);
  std::vector<ComponentId> comps;
  for (SceneObject* o : subtree)
    for (ComponentId cid : o->components_) {
      comps.push_back(cid);
      components_[cid.index].hideEpoch++;  // ends routines and delayed calls
    }
  for (ComponentId cid : comps) {
    Component* c = Get(cid);
    if (c && c->live_) {
      SetLive(*c, false);
      c->OnDisable();
    }
  }
}

void World::SetActive(SceneObject& obj, bool active) {
  if (obj.activeSelf_ == active) return;
  if (!active && obj.activeInHierarchy_ && !attachments_.empty()) ReleaseAttachments(obj);
  obj.activeSelf_ = active;
  // Objects of the open build are settled by EndBuild; any other object changes now.
  if (obj.inOpenBuild_) return;
  Transform* p = obj.transform_.parent();
  bool parentActive = !p || p->object().activeInHierarchy_;
  if (active && parentActive && !obj.activeInHierarchy_)
    Activate(obj);
  else if (!active)
    Deactivate(obj);
}

void World::SetEnabled(Component& c, bool on) {
  if (c.enabled_ == on) return;
  c.enabled_ = on;
  SceneObject* o = Get(c.owner_);
  if (!o || !o->activeInHierarchy_) return;
  if (on) {
    if (!c.created_) {
      c.created_ = true;
      c.OnCreate();
    }
    if (c.enabled_ && !c.live_) {
      SetLive(c, true);
      c.OnEnable();
    }
  } else if (c.live_) {
    SetLive(c, false);
    c.OnDisable();
  }
}

void World::TakeMovedObjects(std::vector<ObjectId>& out) {
  out.clear();
  out.swap(moved_);
  for (ObjectId id : out)
    if (SceneObject* o = Get(id)) {
      o->transform_.noted_ = false;
      // Keeps "stale and watched means listed": a stale pose is made current now.
      o->transform_.position();
    }
}

void World::Reparent(SceneObject& obj, SceneObject* newParent, int siblingIndex) {
  if (newParent == &obj || (newParent && newParent->transform_.IsChildOf(obj.transform_))) {
    Log::Warning("cannot parent \"%s\" under its own descendant; keep the hierarchy a tree", obj.name_.c_str());
    return;
  }
  auto& oldList = obj.transform_.parent_.IsNone() ? roots_ : Get(obj.transform_.parent_)->transform_.children_;
  oldList.erase(std::remove(oldList.begin(), oldList.end(), obj.id_), oldList.end());
  auto& newList = newParent ? newParent->transform_.children_ : roots_;
  if (siblingIndex < 0 || siblingIndex > int(newList.size())) siblingIndex = int(newList.size());
  newList.insert(newList.begin() + siblingIndex, obj.id_);
  ++hierarchyEdits_;
  obj.transform_.parent_ = newParent ? newParent->id_ : ObjectId{};
  obj.transform_.Invalidate();
  OrderChanged();
  bool shouldBeActive = obj.activeSelf_ && (!newParent || newParent->activeInHierarchy_);
  if (!shouldBeActive && obj.activeInHierarchy_ && !attachments_.empty() && !obj.inOpenBuild_) ReleaseAttachments(obj);
  if (obj.inOpenBuild_) {
    // Settled by EndBuild, which walks the build's top-most objects: moved out from under
    // another object of the build, this one becomes one of them.
    if ((!newParent || !newParent->inOpenBuild_) && std::find(built_.begin(), built_.end(), obj.id_) == built_.end())
      built_.push_back(obj.id_);
    return;
  }
  if (shouldBeActive && !obj.activeInHierarchy_)
    Activate(obj);
  else if (!shouldBeActive && obj.activeInHierarchy_)
    Deactivate(obj);
}

void World::Destroy(SceneObject& obj, float delay) {
  CheckThread("World::Destroy");
  if (delay > 0) {
    delayedDestroys_.emplace_back(obj.id_, time_.time + delay);
    return;
  }
  if (obj.destroying_) return;
  if (!attachments_.empty()) ReleaseAttachments(obj);
  std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
    o.destroying_ = true;
    for (ComponentId cid : o.components_)
      if (Component* c = Get(cid)) c->destroying_ = true;
    for (ObjectId ch : o.transform_.children_)
      if (SceneObject* s = Get(ch)) mark(*s);
  };
  mark(obj);
  destroyQueue_.push_back(obj.id_);
}

void World::AttachUntilHidden(SceneObject& child, SceneObject& anchor) {
  ObjectId formerParent = child.transform_.parent_;
  for (auto it = attachments_.begin(); it != attachments_.end(); ++it)
    if (it->child == child.id_) {
      // Moved on from one anchor to the next: it still belongs where it came from first.
      SceneObject* old = Get(it->anchor);
      if (old && child.transform_.IsChildOf(old->transform_)) formerParent = it->formerParent;
      attachments_.erase(it);
      break;
    }
  child.transform_.SetParent(&anchor.transform_);
  if (child.transform_.parent_ == anchor.id_) attachments_.push_back({child.id_, anchor.id_, formerParent});
}

void World::ReleaseAttachments(SceneObject& leaving) {
  for (size_t i = 0; i < attachments_.size();) {
    Attachment a = attachments_[i];
    SceneObject* child = Get(a.child);
    SceneObject* anchor = Get(a.anchor);
    // Someone else moved the child away from its anchor since: the attachment is over.
    if (!child || !anchor || !child->transform_.IsChildOf(anchor->transform_)) {
      attachments_.erase(attachments_.begin() + long(i));
      continue;
    }
    if (anchor != &leaving && !anchor->transform_.IsChildOf(leaving.transform_)) {
      ++i;
      continue;
    }
    attachments_.erase(attachments_.begin() + long(i));
    SceneObject* back = Get(a.formerParent);
    child->transform_.SetParent(back ? &back->transform_ : nullptr);
    i = 0;  // the move may have released or added others
  }
}

void World::Destroy(Component& c) {
  if (c.destroying_) return;
  c.destroying_ = true;
  componentDestroyQueue_.push_back(c.id_);
}

void World::DestroyComponentNow(ComponentId id) {
  Component* c = Get(id);
  if (!c) return;
  if (c->live_) {
    SetLive(*c, false);
    c->OnDisable();
  }
  if (c->created_) c->OnDestroy();
  if (SceneObject* o = Get(c->owner_)) {
    auto& l = o->components_;
    l.erase(std::remove(l.begin(), l.end(), id), l.end());
  }
  ComponentSlot& slot = components_[id.index];
  std::unique_ptr<Component> dying = std::move(slot.c);
  slot.generation = uint16_t(slot.generation + 1 == 0 ? 1 : slot.generation + 1);
  slot.hideEpoch++;
  freeComponents_.push_back(id.index);
  OrderChanged();
}

void World::DestroyNow(ObjectId id) {
  SceneObject* o = Get(id);
  if (!o) return;
  Deactivate(*o);
  // Destroy hooks for the whole subtree, children before the slots go.
  std::vector<ObjectId> subtree;
  std::function<void(SceneObject&)> collect = [&](SceneObject& s) {
    subtree.push_back(s.id_);
    for (ObjectId ch : s.transform_.children_)
      if (SceneObject* c = Get(ch)) collect(*c);
  };
  collect(*o);
  for (ObjectId oid : subtree)
    if (SceneObject* s = Get(oid))
      for (ComponentId cid : std::vector<ComponentId>(s->components_))
        if (Component* c = Get(cid); c && c->created_) c->OnDestroy();
  o = Get(id);
  if (!o) return;
  // The hooks may have made children (hidden: their creation waits for a showing that never
  // comes) or moved some away; free what is under the object now.
  subtree.clear();
  collect(*o);
  auto& list = o->transform_.parent_.IsNone() ? roots_ : Get(o->transform_.parent_)->transform_.children_;
  list.erase(std::remove(list.begin(), list.end(), id), list.end());
  ++hierarchyEdits_;
  for (ObjectId oid : subtree) {
    SceneObject* s = Get(oid);
    if (!s) continue;
    for (ComponentId cid : s->components_) {
      if (!Get(cid)) continue;
      ComponentSlot& cs = components_[cid.index];
      std::unique_ptr<Component> dying = std::move(cs.c);
      cs.generation = uint16_t(cs.generation + 1 == 0 ? 1 : cs.generation + 1);
      cs.hideEpoch++;
      freeComponents_.push_back(cid.index);
    }
    ObjectSlot& os = objects_[oid.index];
    std::unique_ptr<SceneObject> dying = std::move(os.obj);
    os.generation = uint16_t(os.generation + 1 == 0 ? 1 : os.generation + 1);
    freeObjects_.push_back(oid.index);
    --liveObjects_;
  }
  OrderChanged();
}

void World::RunDestruction() {
  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (time_.time + 1e-9 >= delayedDestroys_[i].second) {
      if (SceneObject* o = Get(delayedDestroys_[i].first)) Destroy(*o);
      delayedDestroys_.erase(delayedDestroys_.begin() + long(i));
    } else {
      ++i;
    }
  }
  // Destruction can queue more (a destroy hook destroying another object): drain.
  while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (ComponentId id : comps) DestroyComponentNow(id);
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (ObjectId id : objs) DestroyNow(id);
  }
}

void World::ClearScene() {
  std::vector<ObjectId> doomed;
  for (ObjectId r : roots_)
    if (SceneObject* o = Get(r); o && !o->survivesSceneLoad_) doomed.push_back(r);
  for (ObjectId id : doomed) DestroyNow(id);
  delayedDestroys_.erase(
      std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(), [&](auto& d) { return !Get(d.first); }),
      delayedDestroys_.end());
  ForEachSystem([](EngineSystem& s) { s.OnSceneCleared(); });
}

void World::AtEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

// ---------------------------------------------------------------------------------------------
// Instantiate: clone objects, then copy field values with references remapped into the copy.

SceneObject& World::Instantiate(const SceneObject& source, Transform* parent) {
  BeginBuild();
  std::unordered_map<ObjectId, ObjectId> objMap;
  std::vector<std::pair<ComponentId, ComponentId>> compPairs;
  std::function<SceneObject&(const SceneObject&, Transform*)> clone = [&](const SceneObject& src,
                                                                          Transform* p) -> SceneObject& {
    SceneObject& dst = CreateObject(src.name_, p);
    objMap[src.id_] = dst.id_;
    dst.tag_ = src.tag_;
    ++tagEdits_;
    dst.layer_ = src.layer_;
    dst.activeSelf_ = src.activeSelf_;
    dst.transform_.localPosition_ = src.transform_.localPosition_;
    dst.transform_.localRotation_ = src.transform_.localRotation_;
    dst.transform_.localScale_ = src.transform_.localScale_;
    for (ComponentId cid : src.components_) {
      Component* sc = Get(cid);
      if (!sc || !sc->type_ || !sc->type_->factory) {
        Log::Warning("Instantiate \"%s\": a component without a registered type was not copied", src.name_.c_str());
        continue;
      }
      Component* dc = AddComponent(dst, sc->type_->factory(), sc->type_);
      dc->enabled_ = sc->enabled_;
      compPairs.emplace_back(cid, dc->id_);
    }
    for (ObjectId ch : src.transform_.children_)
      if (SceneObject* s = Get(ch)) clone(*s, &dst.transform_);
    return dst;
  };
  SceneObject& root = clone(source, parent);
  if (!parent) {
    // A root copy keeps the source's world pose.
    root.transform_.SetPositionAndRotation(source.transform_.position(), source.transform_.rotation());
  }
  const std::function<ObjectRef(ObjectRef)> intoCopy = [&](ObjectRef r) {
    auto it = objMap.find(r.id());
    return it == objMap.end() ? r : ObjectRef(it->second);
  };
  for (auto& [from, to] : compPairs) {
    Component* s = Get(from);
    Component* d = Get(to);
    for (const FieldInfo* f : s->type_->AllFields()) {
      std::string err;
      if (!f->set(*d, RemapObjects(f->get(*s), intoCopy), err))
        Log::Warning("Instantiate \"%s\": field %s of %s not copied: %s", source.name_.c_str(), f->name.c_str(),
                     s->type_->name.c_str(), err.c_str());
    }
  }
  ObjectId rootId = root.id_;
  EndBuild();
  return *Get(rootId);
}

// ---------------------------------------------------------------------------------------------
// Time and the frame

void World::SetTimeScale(float scale) {
  if (scale < 0) scale = 0;
  if (scale != time_.timeScale && Log::TraceEnabled()) Log::Trace("timescale %g", double(scale));
  time_.timeScale = scale;
}

void World::SetHeld(bool held) {
  if (held == held_) return;
  held_ = held;
  Log::Trace("hold %s", held ? "on" : "off");
}

void World::SetAppBackground(bool background) {
  if (background == background_) return;
  background_ = background;
  Log::Trace("app %s", background ? "background" : "foreground");
  if (orderDirty_) RebuildOrder();
  for (size_t i = 0; i < order_.size(); ++i) {
    Component* c = Get(order_[i]);
    if (c && c->live_) c->OnAppBackground(background);
  }
  ForEachSystem([background](EngineSystem& s) { s.OnAppBackground(background); });
}

void World::RebuildOrder() {
  order_ = LookupOrder();
  orderDirty_ = false;
  for (HookList* l : {&waiting_, &frameHooks_, &physicsHooks_}) {
    l->entries.clear();
    ++l->edits;
  }
  for (uint32_t i = 0; i < order_.size(); ++i) {
    Component* c = Get(order_[i]);
    if (!c) continue;
    c->orderIndex_ = i;
    if (!c->live_) continue;
    if (!c->started_ && (c->hooks_ & (Hook::FirstFrame | Hook::Frame))) waiting_.entries.push_back({i, c->id_});
    if (c->hooks_ & Hook::Frame) frameHooks_.entries.push_back({i, c->id_});
    if (c->hooks_ & Hook::PhysicsStep) physicsHooks_.entries.push_back({i, c->id_});
  }
}

size_t World::HookList::LowerBound(uint32_t order) const {
  return size_t(
      std::lower_bound(entries.begin(), entries.end(), order, [](const Entry& e, uint32_t o) { return e.order < o; }) -
      entries.begin());
}

void World::HookList::Insert(uint32_t order, ComponentId id) {
  size_t i = LowerBound(order);
  if (i < entries.size() && entries[i].order == order) return;
  entries.insert(entries.begin() + long(i), Entry{order, id});
  ++edits;
}

void World::HookList::Erase(uint32_t order) {
  size_t i = LowerBound(order);
  if (i == entries.size() || entries[i].order != order) return;
  entries.erase(entries.begin() + long(i));
  ++edits;
}

// Going live joins the lists of the hooks the type overrides, at the component's place in the
// order. One with no place yet (made since the order was last built) joins when it is rebuilt,
// and a stale place is corrected then too: the order is rebuilt before any list is walked.
void World::SetLive(Component& c, bool live) {
  c.live_ = live;
  uint32_t at = c.orderIndex_;
  if (at >= order_.size() || order_[at] != c.id_) return;
  if (live) {
    if (!c.started_ && (c.hooks_ & (Hook::FirstFrame | Hook::Frame))) waiting_.Insert(at, c.id_);
    if (c.hooks_ & Hook::Frame) frameHooks_.Insert(at, c.id_);
    if (c.hooks_ & Hook::PhysicsStep) physicsHooks_.Insert(at, c.id_);
  } else {
    waiting_.Erase(at);
    if (c.hooks_ & Hook::Frame) frameHooks_.Erase(at);
    if (c.hooks_ & Hook::PhysicsStep) physicsHooks_.Erase(at);
  }
}

// A hook may show, hide, enable or disable others: after any change to the list the walk finds
// its place again by order, so an entry that joins behind the current one is still visited this
// time and one that joins before it waits for the next walk, as with a walk over every component.
template <class Fn>
void World::WalkHooks(HookList& list, Fn&& fn) {
  uint32_t edits = list.edits;
  for (size_t i = 0; i < list.entries.size();) {
    HookList::Entry e = list.entries[i];
    Component* c = Get(e.id);
    if (c && c->live_ && c->enabled_) fn(*c);
    if (list.edits == edits) {
      ++i;
    } else {
      edits = list.edits;
      i = list.LowerBound(e.order + 1);
    }
  }
}

void World::PhysicsStep() {
  time_.inPhysicsStep = true;
  float saved = time_.deltaTime;
  time_.deltaTime = time_.fixedDeltaTime;
  time_.fixedTime += time_.fixedDeltaTime;
  if (orderDirty_) RebuildOrder();
  WalkHooks(physicsHooks_, [](Component& c) { c.OnPhysicsStep(); });
  ForEachSystem([this](EngineSystem& s) { s.OnPhysicsStep(time_.fixedDeltaTime); });
  ForEachSystem([](EngineSystem& s) { s.OnAfterPhysicsStep(); });
  time_.deltaTime = saved;
  time_.inPhysicsStep = false;
}

// One frame. The order is what components may rely on:
//   1. clocks advance; systems sample input and dispatch pointer events
//   2. fixed physics steps for the scaled time accumulated (hooks, step, contacts)
//   3. first-frame hooks of components that have not had one, then per-frame hooks
//   4. late systems: animation, agents, timelines, particles, tweens
//   5. timed routines whose waits end this frame, then "next frame" waits
//   6. delayed named calls that are due
//   7. destruction of everything destroyed this frame; it happens last
//   8. end-of-frame work (scene replacement), then systems' end of frame
void World::Step(float dt) {
  CheckThread("World::Step");
  g_current = this;
  if (dt < 0) dt = 0;
  time_.realtimeSinceStartup += dt;
  if (background_) return;  // a backgrounded app does not simulate
  time_.frameCount++;
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  time_.deltaTime = held_ ? 0 : dt * time_.timeScale;
  time_.time += time_.deltaTime;

  // 1.
  ForEachSystem([](EngineSystem& s) { s.OnFrameStart(); });

  // 2.
  accumulator_ += time_.deltaTime;
  int steps = 0;
  while (accumulator_ + 1e-7 >= time_.fixedDeltaTime) {
    accumulator_ -= time_.fixedDeltaTime;
    if (steps++ >= kMaxPhysicsStepsPerFrame) {
      accumulator_ = 0;
      break;
    }
    PhysicsStep();
  }

  // 3.
  if (orderDirty_) RebuildOrder();
  WalkHooks(waiting_, [](Component& c) {
    if (c.started_) return;
    c.started_ = true;
    if (c.hooks_ & Hook::FirstFrame) c.OnFirstFrame();
  });
  // The ones that had their first frame leave (they stay listed during the walk, which their
  // started flag already skips).
  std::erase_if(waiting_.entries, [&](const HookList::Entry& e) {
    Component* c = Get(e.id);
    return !c || c->started_;
  });
  ++waiting_.edits;
  WalkHooks(frameHooks_, [](Component& c) {
    if (c.started_) c.OnFrame();
  });

  // 4.
  ForEachSystem([](EngineSystem& s) { s.OnLateFrame(); });

  // 5. and 6.
  scheduler_.RunRoutines();
  scheduler_.RunInvokes();

  // 7.
  RunDestruction();

  // 8.
  while (!endOfFrame_.empty()) {
    auto work = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& fn : work) fn();
    RunDestruction();
  }
  ForEachSystem([](EngineSystem& s) { s.OnEndOfFrame(); });
}

// ---------------------------------------------------------------------------------------------
// Routines and delayed calls: the world checks the owner is shown, the scheduler keeps them.

RoutineId World::StartRoutine(Component& owner, std::string name, Routine routine) {
  CheckThread("World::StartRoutine");
  if (!routine.Valid()) return {};
  SceneObject* o = Get(owner.owner_);
  if (!o || !o->activeInHierarchy_) {
    Log::Warning("routine \"%s\" not started: \"%s\" is hidden; show the object first", name.c_str(),
                 o ? o->name_.c_str() : "?");
    return {};
  }
  return scheduler_.Start(owner.id_, components_[owner.id_.index].hideEpoch, std::move(name), std::move(routine));
}

void World::StopRoutines(const Component& owner, std::string_view name) { scheduler_.Stop(owner.id_, name); }
void World::StopRoutine(RoutineId id) { scheduler_.Stop(id); }
bool World::IsRoutineRunning(const Component& owner, std::string_view name) const {
  return scheduler_.IsRunning(owner.id_, name);
}

void World::Invoke(Component& owner, std::string operation, float delay, float repeat) {
  CheckThread("World::Invoke");
  // Delayed calls end when their owner is hidden, so one asked for while hidden would be gone
  // before it was due; refused the same way as a routine.
  SceneObject* o = Get(owner.owner_);
  if (!o || !o->activeInHierarchy_) {
    Log::Warning("delayed call \"%s\" not scheduled: \"%s\" is hidden; show the object first", operation.c_str(),
                 o ? o->name_.c_str() : "?");
    return;
  }
  scheduler_.Invoke(owner.id_, components_[owner.id_.index].hideEpoch, std::move(operation),
                    time_.time + double(std::max(0.0f, delay)), repeat);
}

void World::CancelInvoke(const Component& owner, std::string_view operation) {
  scheduler_.CancelInvoke(owner.id_, operation);
}
bool World::IsInvoking(const Component& owner, std::string_view operation) const {
  return scheduler_.IsInvoking(owner.id_, operation);
}

// ---------------------------------------------------------------------------------------------
// Systems

void World::NoSuchSystem(size_t index) {
  // Only a world made before the declarations ran (during static initialisation) lacks one.
  Log::Error("engine system %zu is not installed in this world; worlds are made after start-up", index);
  std::abort();
}

}  // namespace vesper
