// The player's interaction ray: every frame a ray from the player's camera finds what is aimed
// at, eases the crosshair toward `Max` (something on the mask) or `Min` (nothing), and shows the
// interaction button bound to the aimed interactable's `Interact`. Also a one-slot highlight.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"

class Player : public vesper::Component {
  VESPER_COMPONENT(Player, vesper::Component)

 public:
  /// Length of the interaction ray, world units.
  float interactabelRange = 12;
  /// Crosshair scale while the ray hits nothing / anything on the mask.
  float Min = 0;
  float Max = 0;
  /// Layers the ray tests (bit i: layer i).
  uint32_t InteractableMask = 0;
  /// The first camera on this object or its children, fetched on the first frame.
  vesper::Ref<vesper::Camera> camera;
  /// GameManager.Interactionbtn, fetched on the first frame.
  vesper::Ref<vesper::Button> actionbtn;
  vesper::MaterialRef sharedMaterial;
  vesper::MaterialRef orginalMaterial;
  vesper::ObjectRef lashtHighlightedObject;
  /// The crosshair; its local scale says whether something is aimed at.
  vesper::ObjectRef Pointer;

  void OnFirstFrame() override;
  void OnFrame() override;

  void Highlighted(vesper::ObjectRef target);
  void ClearHighlightMaterial();

 private:
  void EaseCrosshair(float toward);
};
