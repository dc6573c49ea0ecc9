/*
 * Passes a component's enabling, routines and delayed calls to its world, which is found through
 * the world index in id_. The owner is looked up again from owner_ on each use. Neither lookup is
 * checked here, so both ids must name something live before these methods are called.
 */
#include "platform/core/Component.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vesper {

SceneObject& Component::object() const { return *world().Get(owner_); }
Transform& Component::transform() const { return object().transform(); }
World& Component::world() const { return *World::FromIndex(id_.world); }

const std::string& Component::typeName() const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  return type_ ? type_->name : none;
}

void Component::ReportUnset(std::string_view field) const {
  if (std::find(reportedUnset_.begin(), reportedUnset_.end(), field) != reportedUnset_.end()) return;
  reportedUnset_.emplace_back(field);
  // The precision is passed because a string_view need not end in a null character.
  Log::Error("%s \"%s\": \"%.*s\" is not set", typeName().c_str(), object().Path().c_str(), int(field.size()),
             field.data());
}

void Component::SetEnabled(bool on) { world().SetEnabled(*this, on); }

bool Component::isActiveAndEnabled() const { return enabled_ && live_ && object().activeInHierarchy(); }

RoutineId Component::StartRoutine(Routine routine) { return world().StartRoutine(*this, {}, std::move(routine)); }
RoutineId Component::StartRoutine(std::string name, Routine routine) {
  return world().StartRoutine(*this, std::move(name), std::move(routine));
}
void Component::StopRoutine(std::string_view name) {
  // An empty name means every routine to the world, as StopAllRoutines relies on, so it is dropped
  // here.
  if (!name.empty()) world().StopRoutines(*this, name);
}
void Component::StopRoutine(RoutineId id) { world().StopRoutine(id); }
void Component::StopAllRoutines() { world().StopRoutines(*this, {}); }
bool Component::IsRoutineRunning(std::string_view name) const { return world().IsRoutineRunning(*this, name); }
// The -1 stands where InvokeRepeating passes its interval, marking a call that runs once.
void Component::Invoke(std::string operation, float delay) { world().Invoke(*this, std::move(operation), delay, -1); }
void Component::InvokeRepeating(std::string operation, float delay, float repeat) {
  world().Invoke(*this, std::move(operation), delay, repeat);
}
void Component::CancelInvoke() { world().CancelInvoke(*this, {}); }
void Component::CancelInvoke(std::string_view operation) {
  // Without this check an empty name would cancel all delayed calls, as the overload above does.
  if (!operation.empty()) world().CancelInvoke(*this, operation);
}
bool Component::IsInvoking(std::string_view operation) const { return world().IsInvoking(*this, operation); }

}  // namespace vesper
