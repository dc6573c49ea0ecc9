// A door leaf or drawer of the numbered rig: "sandAnimOpen" flips the wanted state and
// "sandAnimOn" starts the easing, after which it eases toward open or closed every frame.
// Drawers slide by their box collider's depth (or width) over `drawerRange`; doors swing by
// `doorRange` degrees from the pose they rest in. Each flip plays `moveSound` (a creak, a
// drawer's slide) once on the sound source of its own object, when it has both.
#pragma once

#include "platform/audio/SoundClip.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

class c001_openAnim_S : public vesper::Component {
  VESPER_COMPONENT(c001_openAnim_S, vesper::Component)

 public:
  enum class enumType { Drawer = 0, Door = 1 };
  enum class enumDir { Left = 0, Right = 1, Middle = 2 };

  enumType Type = enumType::Drawer;
  enumDir Direction = enumDir::Left;
  /// Wanted state: true open, false closed.
  bool open = false;
  /// While true the object eases toward the wanted state every frame.
  bool animOn = false;
  float drawerRange = 1.2f;
  /// Swing of a door, degrees.
  float doorRange = 90;
  /// The rest pose, taken on the first frame.
  vesper::Vec3 firstPosition;
  vesper::Quat firstRotation;
  vesper::Asset<vesper::SoundClip> moveSound;  ///< optional

  void OnFirstFrame() override;
  void OnFrame() override;

  void sandAnimOpen();
  void sandAnimOn(bool on);
};
