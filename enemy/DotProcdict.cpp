/*
 * Scores the candidates each frame by how well their direction from the view ray's origin matches
 * that ray. One that beats both the threshold and the best so far puts its name in the label and,
 * when near enough, goes to Selectable, which offers its interaction or hides the button.
 */
#include "enemy/DotProcdict.h"

#include "enemy/InteractableSeam.h"
#include "gameplay/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

using namespace vesper;

void DotProcdict::Reflect(ComponentType& t) {
  t.Field("selectables", &DotProcdict::selectables)
      .Field("texts", &DotProcdict::texts)
      .Field("layer", &DotProcdict::layer)
      .Field("threshold", &DotProcdict::threshold)
      .Field("txt", &DotProcdict::txt)
      .Required()
      .Field("checkDistance", &DotProcdict::checkDistance)
      .Op("CheckTheCloset", &DotProcdict::CheckTheCloset)
      .Op("Selectable", &DotProcdict::Selectable);
}

void DotProcdict::OnFirstFrame() {
  // The camera and the button are looked up once here; a later change of main camera or of the
  // GameManager's button is not picked up.
  Cam = Camera::Main(world());
  if (GameManager* gm = GameManager::instance.Get()) actionbtn = gm->Interactionbtn;
}

void DotProcdict::OnFrame() { CheckTheCloset(); }

void DotProcdict::CheckTheCloset() {
  Log::Info("DotCall ho Rha haio");
  if (!Require(Cam, "Cam")) return;
  const Vec2 screen = world().System<UiSystem>().screenSize();
  // Rounds down to whole pixels: a height of 1081 gives 540.
  const Vec2 centre{float(int(screen.x) / 2), float(int(screen.y) / 2)};
  const CameraRay ray = Cam->ScreenPointToRay(centre, screen);
  const Vec3 camPos = Cam->transform().position();
  float best = 0;
  for (const ObjectRef& s : selectables) {
    SceneObject* o = s.Get();
    if (!o) continue;
    const Vec3 at = o->transform().position();
    const float d = Distance(camPos, at);
    const float a = Dot(ray.direction.Normalized(), (at - ray.origin).Normalized());
    // The dot product is the cosine of the angle off the view centre, so the default 0.97 admits
    // about 14 degrees. Both tests are strict: of two equally aligned candidates the earlier in
    // the list stays best.
    if (a > best && a > threshold) {
      Detected = true;
      Log::Info("%s", o->name().c_str());
      if (Require(txt, "txt")) txt->SetText(o->name());
      if (d < checkDistance) Selectable(s);
      best = a;
    }
  }
}

void DotProcdict::Selectable(ObjectRef selectabledata) {
  SceneObject* o = selectabledata.Get();
  if (!o || !Require(actionbtn, "actionbtn")) return;
  if (Component* item = enemy::InteractableOn(*o)) {
    enemy::OfferInteraction(*item, selectabledata, *actionbtn);
    return;
  }
  // The object has nothing to interact with, so the button is hidden and the info text emptied
  // rather than left over from another candidate.
  actionbtn->object().SetActive(false);
  if (GameManager* gm = GameManager::instance.Get())
    if (Text* info = gm->infoText.Get()) info->SetText("");
}
