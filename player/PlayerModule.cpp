/*
 * Makes the player's component types known to the registry, then patches one field onto a type
 * that is not in its own list, then adds the item rules. `GameManager` has to be registered before
 * this function runs for its `CurrentKey` field to be added; when it is not found, the field is
 * skipped without a message.
 */
#include "player/PlayerModule.h"

#include "gameplay/GameManager.h"
#include "player/Axe.h"
#include "player/AxeDoor.h"
#include "player/Book.h"
#include "player/CameraRotator.h"
#include "player/ChainSaw.h"
#include "player/ChainSawAsKey.h"
#include "player/Crate.h"
#include "player/DoorsOpener.h"
#include "player/FixedButton.h"
#include "player/FixedTouchField.h"
#include "player/FlashlightSway.h"
#include "player/Gun.h"
#include "player/HeadBob.h"
#include "player/ItemRules.h"
#include "player/KeyShortcut.h"
#include "player/MagicalWound.h"
#include "player/MainDoor.h"
#include "player/MyScript.h"
#include "player/ObjectsBehaviour.h"
#include "player/ObjectsDestroyer.h"
#include "player/ObjectsPicker.h"
#include "player/Player.h"
#include "player/PlayerDamage.h"
#include "player/PlayerFootsteps.h"
#include "player/PlayerLerp.h"
#include "player/PoliceTaboot.h"
#include "player/VaccumCleaningController.h"
#include "player/c001_findCam.h"
#include "player/c001_openAnim_S.h"
#include "player/c001_openDoor_S.h"
#include "player/cameraMove.h"
#include "player/door.h"
#include "player/interactable.h"
#include "player/key.h"
#include "player/musicBoxPlayAnim.h"
#include "player/pickableObject.h"
#include "player/playerControls.h"
#include "player/wallDestruction.h"

void RegisterPlayerModule() {
  // A new player component needs its header included above and its name in this list.
  // `PickAbleObjects` has no header of its own name; one of the included headers declares it.
  vesper::RegisterTypes<interactable, Player, FixedTouchField, MyScript, FixedButton, playerControls, ObjectsBehaviour,
                        ObjectsPicker, pickableObject, PickAbleObjects, key, ChainSaw, ChainSawAsKey, Axe, Book, Gun,
                        MagicalWound, cameraMove, door, PoliceTaboot, MainDoor, AxeDoor, musicBoxPlayAnim, Crate,
                        wallDestruction, VaccumCleaningController, ObjectsDestroyer, DoorsOpener, c001_openDoor_S,
                        c001_openAnim_S, c001_findCam, PlayerDamage, CameraRotator, PlayerLerp, KeyShortcut, HeadBob,
                        FlashlightSway, PlayerFootsteps>();
  // The controller names the held key's type only by declaration, so its field is declared here,
  // where the type is known.
  if (const vesper::ComponentType* gm = vesper::Registry::Instance().Find("GameManager"))
    const_cast<vesper::ComponentType*>(gm)->Field("CurrentKey", &GameManager::CurrentKey);
  // Comes last, when the component types above are already registered.
  RegisterItemRules();
}
