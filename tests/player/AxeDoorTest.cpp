// The barred door: presenting the chainsaw shows the cut button and keeps the bar on offer;
// each press adds a frame's time and 0.25; the fifth press (at 1/60 s frames) drops the bars;
// a press while the ray hits nothing only hides the button, and the progress is kept.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "player/AxeDoor.h"
#include "player/ChainSaw.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class AxeDoorTest : public PlayerTestBase {
 protected:
  void SetUp() override {
    PlayerTestBase::SetUp();
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "BarsFall";
    clip->length = 1;
    AssetCache::Put("test/BarsFall.clip.json", clip);
    world.BeginBuild();
    SceneObject& frame = world.CreateObject("BarredDoor");
    bars = &frame.AddComponent<Animation>();
    bars->clip = Asset<AnimationClip>("test/BarsFall.clip.json");
    bars->playAutomatically = false;
    SceneObject& holder = world.CreateObject("Bars", &frame.transform());
    SceneObject& bar = world.CreateObject("Bar", &holder.transform());
    bar.AddComponent<BoxCollider>();
    door = &bar.AddComponent<AxeDoor>();
    door->slider = gm->ChainSawSlider;
    world.EndBuild();
    Frames(1);
    saw = &Item<ChainSaw>("ChainSaw");
    door->MainDoorKey = saw;
  }
  void Cut() { gm->CutBtn->Press(); }

  Animation* bars = nullptr;
  AxeDoor* door = nullptr;
  ChainSaw* saw = nullptr;
};

TEST_F(AxeDoorTest, OnlyTheChainsawShowsTheCutButton) {
  EXPECT_FLOAT_EQ(gm->ChainSawSlider->maxValue, 1);
  Press(*door);
  EXPECT_EQ(gm->infoText->text, "You need the chainsaw to open this door. It cannot open with the key");
  EXPECT_EQ(door->sentence, gm->infoText->text);
  EXPECT_FALSE(door->interacted);
  EXPECT_FALSE(Shown(gm->CutBtn.Get()));
  // With no key held a press of the cut button does nothing at all.
  gm->Interactionbtn->object().SetActive(true);
  door->AxeButtonDown();
  EXPECT_FLOAT_EQ(door->Current_Time, 0);

  Press(*saw);
  Press(*door);
  EXPECT_TRUE(Shown(gm->CutBtn.Get()));
  EXPECT_EQ(door->btn.Get(), gm->CutBtn.Get());
  EXPECT_FALSE(door->interacted);
  EXPECT_EQ(gm->infoText->text, "Keep pressing Chainsaw button to cut the bar");
}

TEST_F(AxeDoorTest, FivePressesCutThroughAndProgressSurvivesLookingAway) {
  gm->CutBtn->onClick.AddListener([this] { door->AxeButtonDown(); });
  Press(*saw);
  Press(*door);
  gm->Interactionbtn->object().SetActive(true);
  for (int i = 0; i < 3; ++i) Cut();
  EXPECT_NEAR(door->Current_Time, 3 * (kDt + 0.25f), 1e-4);
  EXPECT_NEAR(gm->ChainSawSlider->value(), 0.8f, 1e-4);

  // The ray hit nothing: the press only hides the button and puts the bar back on offer.
  gm->Interactionbtn->object().SetActive(false);
  Cut();
  EXPECT_FALSE(Shown(gm->CutBtn.Get()));
  EXPECT_NEAR(door->Current_Time, 0.8f, 1e-4);

  // Back at the bar: two more presses.
  gm->Interactionbtn->object().SetActive(true);
  Press(*door);
  Cut();
  EXPECT_FALSE(bars->isPlaying());
  gm->ChainSawSlider->object().SetActive(true);
  Cut();
  EXPECT_TRUE(bars->isPlaying());
  EXPECT_EQ(bars->wrapMode, AnimationWrapMode::Once);
  EXPECT_FALSE(door->GetComponent<BoxCollider>()->enabled());
  EXPECT_FALSE(Shown(gm->CutBtn.Get()));
  EXPECT_FALSE(Shown(gm->ChainSawSlider.Get()));
  EXPECT_EQ(gm->infoText->text, "");
}

}  // namespace
