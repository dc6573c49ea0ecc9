// Keys: held, a key is GameManager.CurrentKey and shows only the throw button; dropping it
// clears the held key (dropping anything else does not); every kind of key (the chainsaw and the
// chainsaw-as-key too) is held that way and opens the lock configured with it; a guided pick
// offers its conditional event from the pick and again from the key; Unfreeze frees the key's
// own body.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "player/Axe.h"
#include "player/ChainSaw.h"
#include "player/ChainSawAsKey.h"
#include "player/MainDoor.h"
#include "player/key.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class keyTest : public PlayerTestBase {};

TEST_F(keyTest, AHeldKeyIsTheCurrentKeyUntilDropped) {
  auto& brass = Item<key>("BrassKey");
  Press(brass);
  EXPECT_EQ(gm->CurrentKey.Get(), &brass);
  EXPECT_TRUE(brass.interacted);
  EXPECT_FALSE(Shown(gm->UseBtn.Get()));
  EXPECT_TRUE(Shown(gm->Throwbtn.Get()));
  EXPECT_FALSE(brass.glow->activeSelf());
  // Its use only relabels the use button.
  brass.Use();
  EXPECT_EQ(gm->UseBtn->transform().GetChild(0)->object().GetComponent<Text>()->text, "Throw");
  EXPECT_EQ(brass.transform().parent(), &hands->transform());
  gm->Throwbtn->Press();
  EXPECT_EQ(gm->CurrentKey.Get(), nullptr);
  EXPECT_FALSE(brass.interacted);
  EXPECT_TRUE(brass.glow->activeSelf());
  EXPECT_EQ(brass.transform().parent(), nullptr);

  // Dropping an item that is not a key leaves the held key alone.
  auto& axe = Item<Axe>("Axe");
  Press(axe);
  gm->CurrentKey = &brass;  // as a scene callback might set it
  gm->Throwbtn->Press();
  EXPECT_EQ(gm->CurrentKey.Get(), &brass);
}

TEST_F(keyTest, EveryKindOfKeyIsHeldAsTheKeyAndOpensItsOwnLock) {
  const std::string kinds[] = {"key", "ChainSaw", "ChainSawAsKey"};
  auto make = [this](const std::string& kind) -> key& {
    if (kind == "ChainSaw") return Item<ChainSaw>(kind);
    if (kind == "ChainSawAsKey") return Item<ChainSawAsKey>(kind);
    return Item<key>(kind);
  };
  for (const std::string& kind : kinds) {
    SCOPED_TRACE(kind);
    key& k = make(kind);
    auto& lock = world.CreateObject("Lock").AddComponent<MainDoor>();
    lock.MainDoorKey = &k;
    auto& other = world.CreateObject("OtherLock").AddComponent<MainDoor>();
    other.MainDoorKey = &Item<key>("OtherKey");
    Press(k);
    EXPECT_EQ(gm->CurrentKey.Get(), &k);
    EXPECT_FALSE(Shown(gm->UseBtn.Get()));
    EXPECT_TRUE(Shown(gm->Throwbtn.Get()));
    Press(lock);
    EXPECT_TRUE(lock.interacted) << "its own lock opens";
    Press(other);
    EXPECT_FALSE(other.interacted);
    EXPECT_EQ(other.sentence, "You need the key to open this door");
    EXPECT_EQ(gm->CurrentKey.Get(), &k) << "opening takes nothing from the hands";
    gm->Throwbtn->Press();
    EXPECT_EQ(gm->CurrentKey.Get(), nullptr);
    for (SceneObject* o : {&k.object(), &lock.object(), &other.object(), &other.MainDoorKey->object()})
      world.Destroy(*o);
    Frames(1);
  }
}

TEST_F(keyTest, AGuidedKeyOffersItsEventTwiceInOnePick) {
  for (bool guided : {false, true}) {
    SCOPED_TRACE(guided ? "guided" : "unguided");
    auto& k = Item<key>("Key");
    CountGuidedEvents(k.object());
    gm->TaskCompleted = guided;
    PlayerProbe::hits = 0;
    Press(k);
    EXPECT_EQ(PlayerProbe::hits, guided ? 2 : 0);
    gm->Throwbtn->Press();
    world.Destroy(k.object());
    Frames(1);
  }
}

TEST_F(keyTest, TheChainSawsDropTakesTheCutButtonAndBarAway) {
  auto& saw = Item<ChainSaw>("ChainSaw");
  Press(saw);
  gm->CutBtn->object().SetActive(true);
  gm->ChainSawSlider->object().SetActive(true);
  gm->Throwbtn->Press();
  EXPECT_EQ(gm->CurrentKey.Get(), nullptr);
  EXPECT_FALSE(Shown(gm->CutBtn.Get()));
  EXPECT_FALSE(Shown(gm->ChainSawSlider.Get()));
}

TEST_F(keyTest, UnfreezeFreesTheKeysOwnBodyAndCollider) {
  auto& k = Item<key>("Key");
  auto* body = k.GetComponent<RigidBody>();
  body->isKinematic = true;
  body->useGravity = false;
  body->constraints = RigidbodyConstraints::FreezeAll;
  k.GetComponent<BoxCollider>()->SetEnabled(false);
  k.interacted = true;
  k.Unfreeze();
  EXPECT_FALSE(body->isKinematic);
  EXPECT_TRUE(body->useGravity);
  EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
  EXPECT_TRUE(k.GetComponent<BoxCollider>()->enabled());
  EXPECT_FALSE(k.interacted);
}

}  // namespace
