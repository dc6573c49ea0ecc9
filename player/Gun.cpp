#include "player/Gun.h"

#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Image.h"
#include "player/PlayerShared.h"
#include "player/key.h"

using namespace vesper;
using player_detail::ShowObject;

namespace {
constexpr float kRange = 100;
// The platform's default query layers: everything but "Ignore Raycast".
constexpr LayerMask kDefaultLayers = kAllLayers & ~(1u << 2);
}  // namespace

void Gun::Reflect(ComponentType& t) { t.Field("muzzleFlash", &Gun::muzzleFlash).Required().Op("Shoot", &Gun::Shoot); }

void Gun::Interact() {
  GameManager* gm = player_detail::Manager(*this);
  // A held key blocks the pick without a word.
  if (!gm || gm->CurrentKey) return;
  if (!PickUp()) return;
  ShowObject(useBtn, true);
  if (Button* b = useBtn.Get())
    if (auto* image = b->GetComponent<Image>()) image->SetSprite(gm->shootsprite);
  OfferConditionalEvent(*gm);
}

void Gun::Use() { Shoot(); }

void Gun::Shoot() {
  if (Require(muzzleFlash, "muzzleFlash")) muzzleFlash->SetActive(true);
  if (auto* clip = GetComponent<Animation>()) clip->Play();
  GameManager* gm = player_detail::Manager(*this);
  if (!gm || !gm->Require(gm->MainCamera, "MainCamera")) return;
  const Transform& eye = gm->MainCamera->transform();
  RaycastHit hit;
  if (!Physics::Raycast(eye.position(), eye.forward(), hit, kRange, kDefaultLayers)) return;
  SceneObject* target = hit.object.Get();
  if (!target || !target->CompareTag("Nun")) return;
  // The nun's defeat lives with the enemy code; it is reached by name, as a bound call would.
  std::string error;
  if (Registry::CallOn(*target, "NunDeath", "NunDie", {}, &error) != Registry::CallResult::Ok)
    Log::Warning("Gun \"%s\": the nun \"%s\" could not be defeated: %s", object().Path().c_str(),
                 target->Path().c_str(), error.empty() ? "no NunDeath.NunDie on her" : error.c_str());
}
