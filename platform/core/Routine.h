// Timed routines: C++20 coroutines owned by a component and resumed by the world's frame loop.
//
//   Routine Countdown() {
//     co_await WaitSeconds{2};   // scaled game time
//     co_await NextFrame{};
//     co_await loadOperation;    // a std::shared_ptr<AsyncOperation>
//   }
//   StartRoutine("FSM", Countdown());
//
// A routine runs synchronously up to its first wait when started. It ends after its last step,
// when stopped by name, or when its owner is hidden or destroyed; its frame (and the locals in
// it) is destroyed then. A wait never ends in the frame it began.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace vesper {

/// Progress of an asynchronous operation (scene load). Written by its producer on the main loop.
struct AsyncOperation {
  float progress = 0;                ///< in [0, 1]; stays at 0.9 while activation is held back
  bool isDone = false;               ///< the scene is in place
  bool allowSceneActivation = true;  ///< false holds the new scene back at 0.9
};

struct WaitSeconds {
  float seconds;  ///< scaled game time
};
struct WaitRealSeconds {
  float seconds;  ///< unscaled time
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> condition;  ///< checked once per frame in the routine phase
};

class Routine {
 public:
  enum class WaitKind : uint8_t { None, Seconds, RealSeconds, NextFrame, Until, Operation, Child };

  struct promise_type {
    WaitKind kind = WaitKind::None;
    double wakeAt = 0;
    std::function<bool()> until;
    std::shared_ptr<AsyncOperation> operation;
    std::coroutine_handle<promise_type> child;  ///< a nested routine this one waits for
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(WaitSeconds w);
    std::suspend_always await_transform(WaitRealSeconds w);
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(std::shared_ptr<AsyncOperation> op);
    std::suspend_always await_transform(Routine&& child);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  /// Hands the coroutine frame to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }
  bool Valid() const { return bool(handle_); }

 private:
  Handle handle_{};
};

/// Names a started routine; stopping a finished one does nothing.
struct RoutineId {
  uint64_t value = 0;
  bool IsNone() const { return value == 0; }
  bool operator==(const RoutineId&) const = default;
};

}  // namespace vesper
