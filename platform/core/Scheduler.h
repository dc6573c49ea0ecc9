// The world's timed routines and delayed named calls: who owns them, when each is due, and
// resuming or calling it in the frame's routine and delayed-call phases.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace vesper {

class World;
class Component;

/// Owned by one world, which checks that an owner is shown before anything is scheduled for it.
/// An owner's routines and calls end as soon as its hide epoch moves on (hidden or destroyed).
class Scheduler {
 public:
  explicit Scheduler(World& world) : world_(world) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Runs the routine up to its first wait. `epoch` is the owner's hide epoch now.
  RoutineId Start(ComponentId owner, uint32_t epoch, std::string name, Routine routine);
  void Stop(ComponentId owner, std::string_view name);  ///< empty name: all of the owner's
  void Stop(RoutineId id);                              ///< and the routines it waits on
  bool IsRunning(ComponentId owner, std::string_view name) const;
  size_t routineCount() const { return routines_.size(); }

  /// Calls the registered operation `operation` on the owner at scaled time `due`, then every
  /// `repeat` seconds if `repeat` > 0.
  void Invoke(ComponentId owner, uint32_t epoch, std::string operation, double due, float repeat);
  void CancelInvoke(ComponentId owner, std::string_view operation);  ///< empty: all
  bool IsInvoking(ComponentId owner, std::string_view operation) const;

  /// Routines whose waits end this frame, then "next frame" waits; finished ones are freed.
  void RunRoutines();
  /// Delayed calls that are due.
  void RunInvokes();
  /// Frees every routine frame and forgets every call (the world is going).
  void Clear();

 private:
  struct RoutineSlot {
    Routine::Handle handle;
    ComponentId owner;
    uint32_t epoch = 0;
    std::string name;
    uint64_t id = 0;
    uint64_t parent = 0;  ///< the routine waiting on this one, if any
    uint64_t yieldFrame = 0;
    double wakeAt = 0;  ///< copy of the promise's, kept hot for the scan
    Routine::WaitKind kind = Routine::WaitKind::None;
    bool dead = false;
    bool running = false;
  };
  struct InvokeSlot {
    ComponentId owner;
    uint32_t epoch = 0;
    std::string operation;
    double due = 0;
    float repeat = -1;
    bool dead = false;
  };

  bool OwnerValid(ComponentId owner, uint32_t epoch) const;
  bool Due(const RoutineSlot& r, bool nextFramePass) const;
  void Resume(size_t index);

  World& world_;
  std::vector<RoutineSlot> routines_;
  uint64_t nextRoutineId_ = 1;
  std::vector<InvokeSlot> invokes_;
};

}  // namespace vesper
