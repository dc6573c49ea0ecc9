#include "platform/ads/AdsSystem.h"

#include "platform/ads/AdsSdk.h"
#include "platform/ads/MainLoopExecutor.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace vesper::ads {

VESPER_ENGINE_SYSTEM(AdsSystem, SystemOrder::Ads);

void AdsSystem::Link() {}

void AdsSystem::OnFrameStart() {
  Vec2 screen = world_.System<UiSystem>().screenSize();
  AdsSdk::SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
  AdsSdk::AdvanceClock(world_.time().realtimeSinceStartup);
  MainLoopExecutor::Drain();
  // Input sampled next (Input runs after this system) does not reach the game under an advert,
  // the consent form or the review popup.
  world_.System<Input>().SetSuspended(AdsSdk::coversGame());
}

void AdsSystem::OnAppBackground(bool background) {
  AdsSdk::NotifyAppState(background ? AppState::Background : AppState::Foreground);
  // The frame loop stops while in the background: deliver the notification now rather than on
  // the return.
  AdsSdk::AdvanceClock(world_.time().realtimeSinceStartup);
}

}  // namespace vesper::ads
