// Dissolves the nun's body away: while enabled, drives "_DissolveAmount" of its materials
// upward every frame.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/render/Material.h"

class NunDissolve : public vesper::Component {
  VESPER_COMPONENT(NunDissolve, vesper::Component)

 public:
  vesper::ObjectRef Nun;
  std::vector<vesper::MaterialRef> Mat;
  /// Grows by 1 every frame; the amount is this times the frame time.
  float DissolveSpeed = 0;

  void OnFrame() override;

  /// The amount last written to the materials.
  float amount() const { return amount_; }

 private:
  float amount_ = 0;
};
