// Which of the world's per-step hooks a component type overrides, worked out from the type, so
// the frame loop visits only the components that have work in a phase.
#pragma once

#include <cstdint>
#include <type_traits>

namespace vesper {

class Component;
class Collider;

/// Bits of a component type's hook mask.
namespace Hook {
constexpr uint8_t FirstFrame = 1;
constexpr uint8_t Frame = 2;
constexpr uint8_t PhysicsStep = 4;
/// Not a step of the loop: the physics world asks it before delivering a trigger's stay, the
/// one contact hook sent every step for as long as two things overlap.
constexpr uint8_t TriggerStay = 8;
constexpr uint8_t All = FirstFrame | Frame | PhysicsStep | TriggerStay;  ///< for a component of unknown type
}  // namespace Hook

/// The hooks T (or a class between it and Component) overrides. `&T::OnFrame` names the class
/// that declares the function T would call, so it is Component's own exactly when nothing
/// overrides it.
template <class T>
constexpr uint8_t HooksOverriddenBy() {
  uint8_t mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnFirstFrame), void (Component::*)()>) mask |= Hook::FirstFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) mask |= Hook::Frame;
  if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) mask |= Hook::PhysicsStep;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>) mask |= Hook::TriggerStay;
  return mask;
}

}  // namespace vesper
