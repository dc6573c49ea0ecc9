/*
 * Rescales the controller's look sensitivity from the saved setting, once on the first frame and
 * again on every frame, always starting from the authored value captured on the first successful
 * pass.
 */
#include "menus/LookSensitivity.h"

#include "menus/SavedSetting.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/packages/FirstPersonController.h"

using namespace vesper;

void LookSensitivity::Reflect(ComponentType& t) { t.Field("controller", &LookSensitivity::controller).Required(); }

void LookSensitivity::OnFirstFrame() { Apply(); }
void LookSensitivity::OnFrame() { Apply(); }

void LookSensitivity::Apply() {
  if (!Require(controller, "controller")) return;
  // Captured once, before the first write below. Reading it back each frame would compound the
  // scale: at setting 2, an authored 0.1 would become 0.2, then 0.4, then 0.8.
  if (!haveAuthored_) {
    authored_ = controller->lookSensitivity;
    haveAuthored_ = true;
  }
  SavedFloat s = ReadSavedFloat("Sensitivity", kMin, kMax, 1);
  if (!s.usable) {
    if (!reported_)
      Log::Warning("LookSensitivity \"%s\": %s; looking at the neutral setting 1", object().Path().c_str(),
                   s.problem.c_str());
    reported_ = true;
  } else {
    reported_ = false;  // a damaged value mended and damaged again is named again
  }
  applied_ = s.value;
  controller->lookSensitivity = authored_ * s.value;
}
