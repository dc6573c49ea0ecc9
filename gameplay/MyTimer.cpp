#include "gameplay/MyTimer.h"

#include <charconv>
#include <cmath>

#include "gameplay/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Slider.h"
#include "progress/PlayerPrefsManager.h"

using namespace vesper;

namespace {
// Shortest text that reads back as the same float ("10", "9.983334").
std::string FloatText(float f) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}
}  // namespace

float MyTimer::CountdownFor(int activity) {
  switch (activity) {
    case 0: return 30;
    case 1: return 60;
    case 2: return 30;
    case 3: return 120;
    case 7: return 30;
    default: return 10;
  }
}

void MyTimer::OnFirstFrame() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || !gm->NuneSlider || !gm->Nun) {
    // Without its bar or its nun the countdown has nothing to drive; say so once and stay idle.
    Log::Error("MyTimer \"%s\": needs GameManager with NuneSlider and Nun; the countdown does not run",
               object().Path().c_str());
    SetEnabled(false);
    return;
  }
  gm->NuneSlider->object().SetActive(true);
  anim = gm->Nun->GetComponent<Animator>();
  level = PlayerPrefsManager::CurrentActivity();
  textCount = pending_ > 0 ? pending_ : CountdownFor(level);
  gm->NuneSlider->maxValue = textCount;
  started_ = true;
}

void MyTimer::OnFrame() {
  timetxt = FloatText(textCount);
  textCount -= world().time().deltaTime;
  if (GameManager* gm = GameManager::instance.Get())
    if (Slider* bar = gm->NuneSlider.Get()) bar->value(textCount);
  if (textCount < 0) checkTime();
}

void MyTimer::checkTime() {
  if (setval) return;
  setval = true;
  GameManager* gm = GameManager::instance.Get();
  if (!gm || !gm->Nun) return;
  SceneObject& nun = *gm->Nun;
  nun.SetActive(true);
  // The sight's start-up is its first-frame hook; running it here puts her on her waypoints now
  // rather than a frame later (her own first frame runs it again, which it allows). It is found
  // by its registered name so the countdown builds without the enemy code; without a sight
  // component the release only shows her.
  if (Component* sight = nun.GetComponent("EnemySightNew")) sight->OnFirstFrame();
}

void MyTimer::SetCountdown(float seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    Log::Error("MyTimer \"%s\": SetCountdown needs a positive number of seconds, not %g; the count is unchanged",
               object().Path().c_str(), double(seconds));
    return;
  }
  if (setval) return;
  if (!started_) {
    pending_ = seconds;
    return;
  }
  textCount = seconds;
  if (GameManager* gm = GameManager::instance.Get())
    if (Slider* bar = gm->NuneSlider.Get()) {
      bar->maxValue = seconds;
      bar->value(seconds);
    }
}

void MyTimer::Reflect(ComponentType& t) {
  t.Field("level", &MyTimer::level)
      .Field("timetxt", &MyTimer::timetxt)
      .Op("checkTime", &MyTimer::checkTime)
      .Op("SetCountdown", &MyTimer::SetCountdown);
}
