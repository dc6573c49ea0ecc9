/*
 * Runs the claw trap's kill in one pass on the player's entry: hold the body, play sound and
 * animation, show the blood and the message, move the camera, then start the wait that ends in
 * GameOver. Apart from the controller, a missing part skips only its own step, so the level is
 * still lost.
 */
#include "enemy/TrapTrigger.h"

#include "enemy/PlayerSeam.h"
#include "gameplay/GameManager.h"
#include "platform/anim/Animation.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

using namespace vesper;

void TrapTrigger::Reflect(ComponentType& t) {
  t.Field("TrapSound", &TrapTrigger::TrapSound)
      .Field("img", &TrapTrigger::img)
      .Required()
      .Field("radius", &TrapTrigger::radius);
}

void TrapTrigger::OnTriggerEnter(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  // Taken from this object at every entry, replacing whatever the scene set in the field.
  TrapSound = GetComponent<SoundSource>();
  if (RigidBody* body = other.object().GetComponent<RigidBody>()) body->isKinematic = true;
  if (SoundSource* s = TrapSound.Get()) s->Play();
  if (Require(gm->blood_Image, "GameManager.blood_Image")) {
    Image& blood = *gm->blood_Image;
    blood.SetSprite(img);
    blood.object().SetActive(true);
    blood.color = Color::White();
  }
  enemy::TurnCameraToward(*this, object().ref());
  if (Animation* anim = GetComponent<Animation>()) anim->Play();
  if (Text* t = gm->warningText.Get()) t->SetText("Killed by Claw Trap");
  if (Camera* cam = gm->MainCamera.Get()) cam->transform().Translate({0, -1, 0});
  enemy::TurnCameraToward(*this, object().ref());
  StartRoutine(GameOverLater());
}

Routine TrapTrigger::GameOverLater() {
  co_await WaitSeconds{4};
  // Looked up again after 4 s; if the controller has gone by then, nothing is lost.
  if (GameManager* gm = GameManager::instance.Get()) gm->GameOver();
}
