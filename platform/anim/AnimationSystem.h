// The animation service: after the per-frame hooks it advances everything that moves objects
// on its own clock, in a fixed order of passes, so what game code sets in a frame (parameters,
// a restarted tween, a skipped timeline) shows in that same frame.
#pragma once

#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/World.h"

namespace vesper {

/// Passes run in this order each frame. Timelines come after animators so a timeline's
/// animation track wins over the animator on the same object; shakes go last so they sit on top
/// of any animated camera.
enum class AnimPass { Animators = 0, Timelines = 1, Tweens = 2, Shakes = 3 };

/// A component the animation service advances. Register it while it is enabled and shown.
class LateAnimated {
 public:
  virtual ~LateAnimated() = default;
  /// `dt` is scaled frame time, `unscaledDt` real frame time.
  virtual void LateAnimate(float dt, float unscaledDt) = 0;
  /// At the start of each frame, before physics and the per-frame hooks: a chance to take back
  /// what LateAnimate laid on top of the pose, so game code sees and moves the pose beneath.
  virtual void BeforeFrame() {}
  /// True for a class that overrides BeforeFrame: the service calls it only for those, so the
  /// many that do not cost nothing at the start of a frame.
  virtual bool TakesBeforeFrame() const { return false; }
};

class AnimationSystem : public EngineSystem {
 public:
  explicit AnimationSystem(World& world) : world_(world) {}
  /// Where World::System<T>() finds it (see VESPER_ENGINE_SYSTEM).
  static const size_t kSystemIndex;
  void OnFrameStart() override;
  void OnLateFrame() override;

  void Add(ComponentId id, AnimPass pass);
  void Remove(ComponentId id);
  size_t count() const;

 private:
  struct Entry {
    ComponentId id;
    AnimPass pass;
    // The component as what it animates, cast once when it registers: the side cast cost more
    // than most animators' work, twice a frame. Used only while `id` still resolves.
    LateAnimated* late = nullptr;
    bool beforeFrame = false;  // late->TakesBeforeFrame()
  };
  World& world_;
  std::vector<Entry> entries_;
  bool running_ = false;
};

}  // namespace vesper
