/*
 * Runs two tracks side by side: a routine that starts the background load after two seconds, and a
 * physics-step counter that fills the display. They meet in asyncOperation, which the routine sets
 * and the counter releases once loading_value reaches Delay. With UseFade the counter starts
 * FadeRoutine instead and does not wait for that operation.
 */
#include "menus/Splassh.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/packages/TweenAnimation.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace vesper;

void Splassh::Reflect(ComponentType& t) {
  t.Field("sceneName", &Splassh::sceneName)
      .Asset(AssetKind::Scene)
      .Field("Delay", &Splassh::Delay)
      .Field("UseFade", &Splassh::UseFade)
      .Field("UseSlider", &Splassh::UseSlider)
      .Field("UseText", &Splassh::UseText)
      .Field("Loading_Slider", &Splassh::Loading_Slider)
      .Field("loading_text", &Splassh::loading_text)
      .Field("Fadeimg", &Splassh::Fadeimg)
      .Field("BGM", &Splassh::BGM)
      .Field("loading_value", &Splassh::loading_value)
      .Field("Load", &Splassh::Load);
}

void Splassh::OnFirstFrame() {
  Device::SetSleepTimeout(-1);
  if (BGM) {
    SceneObject& music = world().Instantiate(*BGM);
    music.SetActive(true);
    music.SetSurvivesSceneLoad(true);
  }
  if (UseSlider && Require(Loading_Slider, "Loading_Slider")) {
    // The slider works in seconds, so its range is set to Delay before any value is written;
    // OnPhysicsStep then passes loading_value unscaled.
    Loading_Slider->maxValue = Delay;
    Loading_Slider->value(0);
  }
  if (UseText && Require(loading_text, "loading_text")) loading_text->text.clear();
  StartRoutine(LoadRoutine());
}

Routine Splassh::LoadRoutine() {
  co_await WaitSeconds{2};
  asyncOperation = world().System<SceneManager>().LoadSceneAsync(sceneName);
  // Held from the moment the load starts, so the scene cannot appear before the display has
  // filled.
  asyncOperation->allowSceneActivation = false;
  // The local copy keeps the operation alive for as long as this routine polls it.
  std::shared_ptr<AsyncOperation> op = asyncOperation;
  while (!op->isDone) co_await NextFrame{};
}

void Splassh::OnPhysicsStep() {
  if (!Load) return;
  if (loading_value < Delay) {
    // Inside the physics step this is the step length: 12.5 % per second of game time.
    loading_value += world().time().deltaTime;
    if (UseSlider && Require(Loading_Slider, "Loading_Slider")) Loading_Slider->value(loading_value);
    // 12.5 per second whatever Delay is: "100%" only when Delay reaches 8 s.
    if (UseText && Require(loading_text, "loading_text"))
      loading_text->text = std::to_string(int(std::floor(loading_value * 100 * 0.125f))) + "%";
    return;
  }
  if (UseFade) {
    StartRoutine(FadeRoutine());
  } else {
    // Returning here leaves Load true, which is what makes the retry happen. With a Delay of 0
    // this branch is reached on the first step, well before the routine's two-second wait ends.
    if (!asyncOperation) return;  // the background load has not started: try on the next step
    asyncOperation->allowSceneActivation = true;
  }
  // Cleared once the ending has been triggered, so later steps cannot start a second fade.
  Load = false;
}

Routine Splassh::FadeRoutine() {
  if (Require(Fadeimg, "Fadeimg")) {
    Fadeimg->SetActive(true);
    if (auto* tween = Fadeimg->GetComponent<TweenAnimation>()) tween->Restart();
  }
  // Outside the image check: without a Fadeimg the menu still loads, after the same pause.
  co_await WaitSeconds{0.75f};
  // The named load supersedes the held background load (the scene loader drops it).
  world().System<SceneManager>().LoadScene("Main_Menu");
}
