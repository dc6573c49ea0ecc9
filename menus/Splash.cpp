#include "menus/Splash.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/scene/SceneManager.h"

using namespace vesper;

namespace {
bool Online() { return Device::internetReachability() != NetworkReachability::NotReachable; }
}  // namespace

void Splash::Reflect(ComponentType& t) {
  t.Field("Alert", &Splash::Alert)
      .Required()
      .Field("load", &Splash::load)
      .Field("Audio", &Splash::Audio)
      .Field("audioListener", &Splash::audioListener)
      .Op("Quit", &Splash::Quit);
}

void Splash::OnCreate() {
  // Optional: a splash without its own music still leads on.
  if (Audio) Audio->SetSurvivesSceneLoad(true);
  if (audioListener) audioListener->SetSurvivesSceneLoad(true);
}

void Splash::OnFirstFrame() {
  Device::SetSleepTimeout(-1);
  if (Online())
    StartRoutine(LoadRoutine("MainMenu"));
  else
    ShowAlert(true);
}

void Splash::OnFrame() {
  if (!Online()) {
    ShowAlert(true);
    return;
  }
  if (!load) ShowAlert(false);
  // Every online frame asks again; the load replaces this scene at the end of the frame, so in
  // practice the first online frame leaves.
  world().System<SceneManager>().LoadScene("MainMenu");
}

void Splash::OnAppBackground(bool background) {
  if (background) Quit();
}

void Splash::Quit() { Device::Quit(); }

void Splash::ShowAlert(bool on) {
  if (Require(Alert, "Alert")) Alert->SetActive(on);
}

Routine Splash::LoadRoutine(std::string scene) {
  load = true;
  ShowAlert(false);
  co_await WaitSeconds{2};
  operation = world().System<SceneManager>().LoadSceneAsync(scene);
  while (!operation->isDone) co_await NextFrame{};
}
