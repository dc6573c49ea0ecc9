/*
 * Checks that a scene exists, then runs one routine that shows the panel, loads in the background
 * and releases the scene after a finished display. StartStagedLoad is the way in for derived
 * menus; ShowProgress and FinishDisplay are the routine's two display steps. The slider and text
 * are touched just when their Use flags are set and their references are present.
 */
#include "menus/StagedSceneLoad.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/packages/TweenAnimation.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace vesper;

void StagedSceneLoad::Reflect(ComponentType& t) {
  t.Field("UseFade", &StagedSceneLoad::UseFade)
      .Field("UseSlider", &StagedSceneLoad::UseSlider)
      .Field("UseText", &StagedSceneLoad::UseText)
      .Field("Delay", &StagedSceneLoad::Delay)
      .Field("Loading_Panel", &StagedSceneLoad::Loading_Panel)
      .Required()
      .Field("Loading_Slider", &StagedSceneLoad::Loading_Slider)
      .Field("loading_text", &StagedSceneLoad::loading_text)
      .Field("Fadeimg", &StagedSceneLoad::Fadeimg);
}

bool StagedSceneLoad::StartStagedLoad(const std::string& scene) {
  // Checked before the routine can raise the loading panel, so a wrong name does not leave the
  // menu covered.
  if (!SceneManager::SceneExists(scene)) {
    Log::Error("%s \"%s\": there is no scene \"%s\" to load; staying on this screen", typeName().c_str(),
               object().Path().c_str(), scene.c_str());
    return false;
  }
  return !StartRoutine(LoadStaged(scene)).IsNone();
}

void StagedSceneLoad::ShowProgress(float p) {
  if (UseSlider && Require(Loading_Slider, "Loading_Slider")) Loading_Slider->value(p);
  if (UseText && Require(loading_text, "loading_text"))
    loading_text->text = std::to_string(int(std::floor(p * 100))) + "%";
}

void StagedSceneLoad::FinishDisplay() {
  if (UseFade && Require(Fadeimg, "Fadeimg")) {
    if (auto* tween = Fadeimg->GetComponent<TweenAnimation>()) {
      // Any start delay is dropped first so the reversed tween begins within the 0.75 s hold.
      tween->RemoveDelay();
      tween->PlayBackwards();
    }
  }
  if (UseText && Require(loading_text, "loading_text")) loading_text->text = "100%";
  if (UseSlider && Require(Loading_Slider, "Loading_Slider")) Loading_Slider->value(Loading_Slider->maxValue);
}

// The name is taken by value because the routine outlives the call that started it.
Routine StagedSceneLoad::LoadStaged(std::string scene) {
  if (Require(Loading_Panel, "Loading_Panel")) Loading_Panel->SetActive(true);
  co_await WaitSeconds{Delay};
  operation_ = world().System<SceneManager>().LoadSceneAsync(scene);
  operation_->allowSceneActivation = false;
  // Kept alive here: a second load started meanwhile replaces operation_.
  std::shared_ptr<AsyncOperation> op = operation_;
  for (;;) {
    if (op->isDone) co_return;
    // A progress of 0.9 counts as fully loaded while activation is held, so it is rescaled: 0.45
    // shows as 50%.
    ShowProgress(std::clamp(op->progress / 0.9f, 0.f, 1.f));
    co_await NextFrame{};
    if (op->progress >= 0.9f) {
      FinishDisplay();
      co_await WaitSeconds{0.75f};
      op->allowSceneActivation = true;
    }
  }
}
