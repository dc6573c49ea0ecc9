/*
 * Runs the calls bound in data through the registry by component and operation name, then the
 * run-time callbacks directly. Both kinds of listener are stored in one form that takes the event
 * value, and the id handed out on adding is what removes one later.
 */
#include "platform/core/CallbackList.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace vesper {

void CallbackList::Invoke(const Value& eventArg) const {
  // Copies: a callback may change this list (or destroy its owner) while it runs.
  std::vector<PersistentCall> calls = persistent_;
  // A listener removed during the run is still called in this pass; one added waits for the next
  // Invoke.
  std::vector<Listener> listeners = listeners_;
  for (const PersistentCall& call : calls) {
    SceneObject* target = call.target.Get();
    if (!target) continue;
    std::string err;
    const Value& arg = call.passEventArg ? eventArg : call.argument;
    if (Registry::CallOn(*target, call.component, call.operation, arg, &err) != Registry::CallResult::Ok)
      Log::Warning("bound call %s.%s on \"%s\": %s", call.component.empty() ? "SceneObject" : call.component.c_str(),
                   call.operation.c_str(), target->name().c_str(), err.c_str());
  }
  for (const Listener& l : listeners) l.fn(eventArg);
}

CallbackList::ListenerId CallbackList::AddListener(std::function<void()> fn) {
  return AddListener(std::function<void(const Value&)>([fn = std::move(fn)](const Value&) { fn(); }));
}

CallbackList::ListenerId CallbackList::AddListener(std::function<void(const Value&)> fn) {
  // Ids count up from 1 and are not reused, even after RemoveAllListeners, so an old id removes
  // nothing.
  ListenerId id = nextId_++;
  listeners_.push_back({id, std::move(fn)});
  return id;
}

void CallbackList::RemoveListener(ListenerId id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

}  // namespace vesper
