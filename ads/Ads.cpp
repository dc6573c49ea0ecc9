#include "ads/Ads.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

vesper::Ref<Ads> Ads::Calling;

void Ads::OnCreate() {
  // Later facades (a menu scene loaded again) stay unregistered and do nothing of their own.
  if (Calling) return;
  Calling = vesper::Ref<Ads>(this);
  object().SetSurvivesSceneLoad(true);
}

void Ads::ShowAds() { vesper::Log::Info("Ads: interstitial requested"); }

void Ads::Reflect(vesper::ComponentType& t) { t.Op("ShowAds", &Ads::ShowAds); }
