// The music box: with its key held one press starts one opening: 3.1 s of the opening clip, 3 s
// of the looping clip, then the key inside is shown, "keyOpening" plays, the guided event is
// offered once and the box stops taking the ray. Without the key it refuses and stays on offer.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "platform/anim/Animation.h"
#include "player/musicBoxPlayAnim.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class musicBoxPlayAnimTest : public PlayerTestBase {
 protected:
  void SetUp() override {
    PlayerTestBase::SetUp();
    AssetCache::SetContentRoot(VESPER_SOURCE_DIR "/content");
    crowbar = &Item<key>("Crowbar");
    world.BeginBuild();
    SceneObject& o = world.CreateObject("MusicBox");
    clips = &o.AddComponent<Animation>();
    clips->clip = Asset<AnimationClip>("prefabs/player/anim/MusicBox_opening_anim.clip.json");
    clips->clips = {Asset<AnimationClip>("prefabs/player/anim/MusicBox_looping_anim.clip.json"),
                    Asset<AnimationClip>("prefabs/player/anim/keyOpening.clip.json")};
    clips->playAutomatically = false;
    o.AddComponent<BoxCollider>();
    box = &o.AddComponent<musicBoxPlayAnim>();
    box->MainDoorKey = crowbar;
    SceneObject& inside = world.CreateObject("CellKey", &o.transform());
    inside.SetActive(false);
    box->key = inside.ref();
    CountGuidedEvents(o);
    world.EndBuild();
    Frames(1);
  }
  key* crowbar = nullptr;
  Animation* clips = nullptr;
  musicBoxPlayAnim* box = nullptr;
};

TEST_F(musicBoxPlayAnimTest, WithoutTheCrowbarItRefuses) {
  Press(*box);
  EXPECT_EQ(gm->infoText->text, "You need the crobar to open this box");
  EXPECT_EQ(box->sentence, "You need the crobar to open this box");
  EXPECT_FALSE(box->interacted);
  EXPECT_FALSE(clips->isPlaying());
}

TEST_F(musicBoxPlayAnimTest, OpensInThreePointOneThenThreeSecondsAndOffersItsEventOnce) {
  for (bool guided : {true, false}) {
    SCOPED_TRACE(guided ? "guided" : "unguided");
    gm->TaskCompleted = guided;
    PlayerProbe::hits = 0;
    box->key->SetActive(false);
    box->GetComponent<BoxCollider>()->SetEnabled(true);
    gm->CurrentKey = crowbar;
    Press(*box);
    EXPECT_TRUE(box->interacted);
    EXPECT_EQ(clips->currentClip(), "MusicBox_opening_anim");
    EXPECT_EQ(clips->wrapMode, AnimationWrapMode::Once);
    Seconds(3.05);
    EXPECT_EQ(clips->currentClip(), "MusicBox_opening_anim");
    Seconds(0.1);
    EXPECT_EQ(clips->currentClip(), "MusicBox_looping_anim");
    Seconds(2.9);
    EXPECT_FALSE(box->key->activeSelf());
    Seconds(0.1);
    EXPECT_TRUE(box->key->activeSelf());
    EXPECT_EQ(clips->currentClip(), "keyOpening");
    EXPECT_FALSE(box->GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(PlayerProbe::hits, guided ? 1 : 0);
    Seconds(2);
    EXPECT_EQ(PlayerProbe::hits, guided ? 1 : 0);
    EXPECT_EQ(gm->CurrentKey.Get(), crowbar);
  }
}

TEST_F(musicBoxPlayAnimTest, TheLevelsCallOpensItWithoutTheKeyAndOnlyOnce) {
  gm->TaskCompleted = true;
  PlayerProbe::hits = 0;
  box->PlayOpening();
  EXPECT_EQ(clips->currentClip(), "MusicBox_opening_anim");
  Seconds(1);
  box->PlayOpening();  // the book lands in the volume again
  Seconds(5.2);
  EXPECT_TRUE(box->key->activeSelf());
  EXPECT_FALSE(box->GetComponent<BoxCollider>()->enabled());
  box->PlayOpening();  // and once more, the box open
  Seconds(7);
  EXPECT_EQ(PlayerProbe::hits, 1) << "a second opening ran";
  EXPECT_EQ(gm->CurrentKey.Get(), nullptr);
}

}  // namespace
