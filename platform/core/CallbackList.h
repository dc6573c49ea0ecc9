// A list of callbacks invoked together, in order: calls bound in scene data (target object,
// component type, operation, argument) and callbacks added at run time. Removing run-time
// callbacks never touches the bound ones.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Value.h"

namespace vesper {

/// A call bound in scene data. `component` empty (or "SceneObject") targets the object itself,
/// which offers "SetActive" (bool) and "Destroy".
struct PersistentCall {
  ObjectRef target;
  std::string component;
  std::string operation;
  Value argument;             ///< none: the operation takes no argument
  bool passEventArg = false;  ///< pass the value the list is invoked with instead
};

class CallbackList {
 public:
  using ListenerId = uint64_t;

  /// Bound calls first, in authored order, then run-time callbacks in the order added. A call
  /// whose target is gone is skipped. Safe against the list changing while it runs.
  void Invoke(const Value& eventArg = {}) const;

  ListenerId AddListener(std::function<void()> fn);
  ListenerId AddListener(std::function<void(const Value&)> fn);
  void RemoveListener(ListenerId id);
  /// Removes the run-time callbacks only.
  void RemoveAllListeners() { listeners_.clear(); }

  void AddPersistentCall(PersistentCall call) { persistent_.push_back(std::move(call)); }
  const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }
  std::vector<PersistentCall>& persistentCalls() { return persistent_; }
  size_t listenerCount() const { return listeners_.size(); }
  bool empty() const { return persistent_.empty() && listeners_.empty(); }

 private:
  struct Listener {
    ListenerId id;
    std::function<void(const Value&)> fn;
  };
  std::vector<PersistentCall> persistent_;
  std::vector<Listener> listeners_;
  ListenerId nextId_ = 1;
};

}  // namespace vesper
