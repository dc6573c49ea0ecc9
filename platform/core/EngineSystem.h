// Engine systems: the services that take part in the frame (input, physics, animation, ...), and
// the one list that says in which order they run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vesper {

class World;

/// Every engine system, in the order the world walks them in each phase. A world installs every
/// declared system when it is created and keeps each until it goes; this list is the only place
/// the order is written.
enum class SystemOrder : uint8_t {
  Ads,         ///< the ads SDK's deliveries and main-loop executor; suspends input while it covers the game
  Input,       ///< samples the frame's input before anything reads it
  Physics,     ///< fixed steps, then trigger and collision dispatch
  Ui,          ///< pointer dispatch, from the input just sampled
  Audio,       ///< voices (mixed by the sound output on its own clock)
  Navigation,  ///< agents move in the late frame
  Animation,   ///< after navigation agents have moved: animators, timelines, tweens, shakes
  Scenes,      ///< scene replacement, after the rest of the frame's work
};

/// An engine service. Its constructor takes the world and must not reach other systems (they may
/// not be installed yet); every phase hook may.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Before anything else in the frame (input sampling, pointer dispatch).
  virtual void OnFrameStart() {}
  /// Each fixed step, after the components' OnPhysicsStep hooks.
  virtual void OnPhysicsStep(float step) { (void)step; }
  /// After each fixed step: trigger and collision dispatch.
  virtual void OnAfterPhysicsStep() {}
  /// After the per-frame hooks (animation, agents, timelines, particles, tweens).
  virtual void OnLateFrame() {}
  /// Last in the frame, after destruction and scene replacement.
  virtual void OnEndOfFrame() {}
  /// Every object not surviving scene loads was just destroyed.
  virtual void OnSceneCleared() {}
  /// The app went to the background (true) or came back, after the components have heard it.
  virtual void OnAppBackground(bool background) { (void)background; }
};

namespace detail {
struct SystemDeclaration {
  SystemOrder order;
  std::unique_ptr<EngineSystem> (*make)(World&);
};
/// Adds a system type to the worlds created from now on; returns its index among declarations.
size_t DeclareSystem(SystemOrder order, std::unique_ptr<EngineSystem> (*make)(World&));
const std::vector<SystemDeclaration>& DeclaredSystems();
}  // namespace detail

}  // namespace vesper

/// Declares an engine system type: every world holds one, at its place in SystemOrder. Put in the
/// system's own .cpp; its class declares `static const size_t kSystemIndex;`. World::System<T>()
/// reads that index, so a binary that reaches the system always links its declaration.
#define VESPER_ENGINE_SYSTEM(Type, Order)                            \
  const size_t Type::kSystemIndex = ::vesper::detail::DeclareSystem( \
      Order, [](::vesper::World& w) -> std::unique_ptr<::vesper::EngineSystem> { return std::make_unique<Type>(w); })
