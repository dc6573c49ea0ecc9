#include "enemy/NunDissolve.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

using namespace vesper;

void NunDissolve::Reflect(ComponentType& t) {
  t.Field("Nun", &NunDissolve::Nun).Field("Mat", &NunDissolve::Mat).Field("DissolveSpeed", &NunDissolve::DissolveSpeed);
}

void NunDissolve::OnFrame() {
  if (world().held()) return;  // a paused game neither counts frames nor moves the amount
  DissolveSpeed += 1;
  // The amount follows the frame's length, so a short frame after a long one would give some
  // of it back, and a frozen game (time scale 0.001) would bring a dissolved nun back. It only
  // ever grows.
  amount_ = std::max(amount_, DissolveSpeed * world().time().deltaTime);
  for (const MaterialRef& m : Mat)
    if (Material* mat = m.Get()) mat->SetFloat("_DissolveAmount", amount_);
}
