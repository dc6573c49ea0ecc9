#include "player/doorSides.h"

#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

using namespace vesper;

namespace player_detail {

void RegisterDoorSides() {
  Registry::Instance().RegisterEnum<doorSides>("doorSides", {{"left", int(doorSides::left)},
                                                             {"right", int(doorSides::right)},
                                                             {"mainDooor", int(doorSides::mainDooor)},
                                                             {"jailDoor", int(doorSides::jailDoor)}});
}

void OpenBySide(const Component& door, const Ref<Animator>& anim, doorSides side, bool jailPlaysClip) {
  const char* flag = side == doorSides::left        ? "left"
                     : side == doorSides::right     ? "right"
                     : side == doorSides::mainDooor ? "mainDoor"
                                                    : nullptr;
  if (flag) {
    if (door.Require(anim, "anim")) anim->SetBool(flag, true);
  } else if (jailPlaysClip) {
    if (auto* clip = door.GetComponent<Animation>(); door.Require(clip != nullptr, "Animation")) {
      clip->wrapMode = AnimationWrapMode::Once;
      clip->Play();
    }
  }
  Log::Info("Door Animator");
}

}  // namespace player_detail
