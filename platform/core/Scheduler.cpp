#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vesper {

// ---------------------------------------------------------------------------------------------
// What a routine waits for

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
  kind = WaitKind::Seconds;
  World* world = World::Current();
  wakeAt = (world ? world->time().time : 0) + double(w.seconds);
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
  kind = WaitKind::RealSeconds;
  World* world = World::Current();
  wakeAt = (world ? world->time().realtimeSinceStartup : 0) + double(w.seconds);
  return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  kind = WaitKind::NextFrame;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  kind = WaitKind::Until;
  until = std::move(w.condition);
  return {};
}
std::suspend_always Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
  kind = WaitKind::Operation;
  operation = std::move(op);
  return {};
}
std::suspend_always Routine::promise_type::await_transform(Routine&& c) {
  kind = WaitKind::Child;
  child = c.Release();
  return {};
}

// ---------------------------------------------------------------------------------------------
// Routines

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
  for (auto& r : routines_)
    if (r.handle && !r.running) r.handle.destroy();
  routines_.clear();
  invokes_.clear();
}

// The owner's hide epoch moves on whenever its object is hidden and when the component is
// destroyed (and never goes back, even when the slot is reused), and routines only start on shown
// owners, so an unchanged epoch alone says the owner is alive and shown.
bool Scheduler::OwnerValid(ComponentId owner, uint32_t epoch) const { return world_.HideEpochIs(owner, epoch); }

RoutineId Scheduler::Start(ComponentId owner, uint32_t epoch, std::string name, Routine routine) {
  if (!routine.Valid()) return {};
  RoutineSlot slot;
  slot.handle = routine.Release();
  slot.owner = owner;
  slot.epoch = epoch;
  slot.name = std::move(name);
  slot.id = nextRoutineId_++;
  routines_.push_back(std::move(slot));
  RoutineId id{routines_.back().id};
  Resume(routines_.size() - 1);
  return id;
}

// Runs one routine until it waits again. Nested routines start here and the parent waits.
void Scheduler::Resume(size_t index) {
  Routine::Handle h = routines_[index].handle;
  uint64_t id = routines_[index].id;
  routines_[index].running = true;
  // Waits read the clock of the current world; a routine started on this world while another
  // one is current must still wait in this world's time.
  World* previous = World::SwapCurrent(&world_);
  h.resume();
  World::SwapCurrent(previous);
  // The vector may have grown (routines started from inside): find the slot again.
  size_t i = index;
  if (i >= routines_.size() || routines_[i].id != id)
    for (i = 0; i < routines_.size() && routines_[i].id != id; ++i) {
    }
  RoutineSlot& slot = routines_[i];
  slot.running = false;
  slot.yieldFrame = world_.time().frameCount;
  auto& p = h.promise();
  // Copied next to the slot so the per-frame scan does not touch every coroutine frame.
  slot.kind = p.kind;
  slot.wakeAt = p.wakeAt;
  if (p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
      Log::Error("routine \"%s\" ended by an error: %s", slot.name.c_str(), e.what());
    } catch (...) {
      Log::Error("routine \"%s\" ended by an error", slot.name.c_str());
    }
    slot.dead = true;
    return;
  }
  if (h.done()) {
    slot.dead = true;
    return;
  }
  if (slot.dead) return;  // stopped from inside itself
  if (p.kind == Routine::WaitKind::Child && p.child) {
    // The child runs as its own routine of the same owner; the parent waits until it is gone.
    RoutineSlot child;
    child.handle = p.child;
    child.owner = slot.owner;
    child.epoch = slot.epoch;
    child.name = slot.name;
    child.parent = slot.id;
    child.id = nextRoutineId_++;
    uint64_t childId = child.id;
    p.child = {};
    p.wakeAt = double(childId);  // the parent remembers whom it waits for
    slot.wakeAt = p.wakeAt;
    routines_.push_back(std::move(child));
    Resume(routines_.size() - 1);
  }
}

bool Scheduler::Due(const RoutineSlot& r, bool nextFramePass) const {
  const TimeState& t = world_.time();
  if (r.dead || r.running || r.yieldFrame >= t.frameCount) return false;
  switch (r.kind) {
    case Routine::WaitKind::Seconds: return !nextFramePass && t.time + 1e-9 >= r.wakeAt;
    case Routine::WaitKind::RealSeconds: return !nextFramePass && t.realtimeSinceStartup + 1e-9 >= r.wakeAt;
    case Routine::WaitKind::Until: {
      if (nextFramePass) return false;
      auto& p = r.handle.promise();
      return p.until && p.until();
    }
    case Routine::WaitKind::Operation: {
      if (nextFramePass) return false;
      auto& p = r.handle.promise();
      return !p.operation || p.operation->isDone;
    }
    case Routine::WaitKind::Child: {
      if (nextFramePass) return false;
      auto childId = uint64_t(r.wakeAt);
      for (const RoutineSlot& o : routines_)
        if (o.id == childId && !o.dead) return false;
      return true;
    }
    case Routine::WaitKind::NextFrame: return nextFramePass;
    case Routine::WaitKind::None: return nextFramePass;
  }
  return false;
}

void Scheduler::RunRoutines() {
  for (int pass = 0; pass < 2; ++pass) {
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
      RoutineSlot& r = routines_[i];
      if (r.dead) continue;
      if (!OwnerValid(r.owner, r.epoch)) {
        r.dead = true;
        continue;
      }
      if (Due(r, pass == 1)) Resume(i);
    }
  }
  // Sweep: finished, stopped and orphaned routines give their frames back.
  size_t w = 0;
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineSlot& r = routines_[i];
    if (!r.dead && !OwnerValid(r.owner, r.epoch)) r.dead = true;
    if (r.dead && !r.running) {
      if (r.handle) r.handle.destroy();
      continue;
    }
    if (w != i) routines_[w] = std::move(r);
    ++w;
  }
  routines_.resize(w);
}

void Scheduler::Stop(ComponentId owner, std::string_view name) {
  for (RoutineSlot& r : routines_)
    if (r.owner == owner && (name.empty() || r.name == name)) r.dead = true;
}

void Scheduler::Stop(RoutineId id) {
  // The routines it is waiting on go with it; children always come after their parent.
  std::vector<uint64_t> stopped{id.value};
  for (RoutineSlot& r : routines_)
    if (r.id == id.value || (r.parent && std::find(stopped.begin(), stopped.end(), r.parent) != stopped.end())) {
      r.dead = true;
      stopped.push_back(r.id);
    }
}

bool Scheduler::IsRunning(ComponentId owner, std::string_view name) const {
  for (const RoutineSlot& r : routines_)
    if (!r.dead && r.owner == owner && r.name == name && OwnerValid(r.owner, r.epoch)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void Scheduler::Invoke(ComponentId owner, uint32_t epoch, std::string operation, double due, float repeat) {
  InvokeSlot s;
  s.owner = owner;
  s.epoch = epoch;
  s.operation = std::move(operation);
  s.due = due;
  s.repeat = repeat;
  invokes_.push_back(std::move(s));
}

void Scheduler::CancelInvoke(ComponentId owner, std::string_view operation) {
  for (InvokeSlot& s : invokes_)
    if (s.owner == owner && (operation.empty() || s.operation == operation)) s.dead = true;
}

bool Scheduler::IsInvoking(ComponentId owner, std::string_view operation) const {
  for (const InvokeSlot& s : invokes_)
    if (!s.dead && s.owner == owner && s.operation == operation && OwnerValid(s.owner, s.epoch)) return true;
  return false;
}

void Scheduler::RunInvokes() {
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    if (invokes_[i].dead) continue;
    if (!OwnerValid(invokes_[i].owner, invokes_[i].epoch)) {
      invokes_[i].dead = true;
      continue;
    }
    if (world_.time().time + 1e-9 < invokes_[i].due) continue;
    InvokeSlot s = invokes_[i];
    if (s.repeat > 0)
      invokes_[i].due += double(s.repeat);
    else
      invokes_[i].dead = true;
    Component* c = world_.Get(s.owner);
    std::string err;
    auto r = Registry::Call(*c, s.operation, Value(), &err);
    if (r != Registry::CallResult::Ok)
      Log::Warning("delayed call \"%s\" on %s: %s", s.operation.c_str(), c->typeName().c_str(), err.c_str());
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeSlot& s) { return s.dead; }),
                 invokes_.end());
}

}  // namespace vesper
