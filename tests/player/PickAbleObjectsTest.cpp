// Items in the hands: a pick freezes the item under the hands at its own pose and binds the use
// and throw buttons; the throw button drops it where it is, the use button throws it with an
// impulse of 5 along the hands' forward axis; a held key or full hands refuse every pick.
#include <gtest/gtest.h>

#include <functional>

#include "PlayerFixture.h"
#include "player/Axe.h"
#include "player/Book.h"
#include "player/Gun.h"
#include "player/MagicalWound.h"
#include "player/PickAbleObjects.h"

using namespace vesper;
using namespace vesper::test;

namespace {

// Items are pressed into the hands, and the tests check the effect on the item, its rigid body,
// the buttons and the follow component, then release it by a button. The hands and gm are shared
// by the picks of a test, so whatever one pick leaves there decides whether the next is accepted.
// That is why the looping tests empty the hands at the end of each pass.
class PickAbleObjectsTest : public PlayerTestBase {};

TEST_F(PickAbleObjectsTest, APickHoldsTheItemFrozenAtItsPoseAndBindsUseAndThrow) {
  auto& item = Item<PickAbleObjects>("Bottle");
  // A pose away from zero is used so that the item taking its own pose can be told from merely
  // being placed at the hands' origin.
  item.position = {0.1f, 0, 0.2f};
  item.rotation = {0, 90, 0};
  // The interaction button is shown first, so finding it hidden afterwards proves that the pick
  // hid it.
  gm->Interactionbtn->object().SetActive(true);
  Press(item);
  EXPECT_TRUE(item.interacted);
  EXPECT_EQ(item.transform().parent(), &hands->transform());
  EXPECT_LT(Distance(item.transform().localPosition(), {0.1f, 0, 0.2f}), 1e-5f);
  EXPECT_LT(Quat::Angle(item.transform().localRotation(), Quat::Euler(0, 90, 0)), 0.01f);
  auto* body = item.GetComponent<RigidBody>();
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(body->useGravity);
  EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);
  EXPECT_FALSE(item.GetComponent<BoxCollider>()->enabled());
  EXPECT_FALSE(item.glow->activeSelf());
  EXPECT_FALSE(Shown(gm->Interactionbtn.Get()));
  EXPECT_TRUE(Shown(gm->UseBtn.Get()));
  EXPECT_TRUE(Shown(gm->Throwbtn.Get()));
  EXPECT_TRUE(follow->enabled());
  EXPECT_EQ(follow->currentview, item.object().ref());
  EXPECT_EQ(gm->UseBtn->GetComponent<Image>()->sprite.path(), "sprites/throw_icon.png");
  EXPECT_EQ(Count("Pick Calling"), 1);

  // The throw button drops it where the hands held it: no push.
  const Vec3 held = item.transform().position();
  gm->Throwbtn->Press();
  EXPECT_FALSE(item.interacted);
  EXPECT_EQ(item.transform().parent(), nullptr);
  EXPECT_LT(Distance(item.transform().position(), held), 1e-5f);
  EXPECT_FALSE(body->isKinematic);
  EXPECT_TRUE(body->useGravity);
  EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
  EXPECT_TRUE(item.GetComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(item.glow->activeSelf());
  EXPECT_FALSE(Shown(gm->UseBtn.Get()));
  EXPECT_FALSE(Shown(gm->Throwbtn.Get()));
  EXPECT_FALSE(follow->enabled());
  Frames(1);
  // Only z is checked, since gravity is back on and may already have changed the fall speed within
  // this frame.
  EXPECT_NEAR(body->velocity().z, 0, 0.01f);

  // The use button throws it: dropped, then 5 units of impulse along the hands' forward axis.
  Press(item);
  gm->UseBtn->Press();
  EXPECT_FALSE(item.interacted);
  EXPECT_EQ(item.transform().parent(), nullptr);
  // An impulse changes velocity by impulse over mass: a mass of 1 gives 5 units per second, a mass
  // of 2 gives 2.5. The speed along z is read right after the press, with no frame in between.
  EXPECT_NEAR(body->velocity().z, 5.f / body->mass, 0.05f);
}

TEST_F(PickAbleObjectsTest, AHeldKeyOrFullHandsRefuseEveryPickAndChangeNothing) {
  struct Case {
    const char* kind;
    // A factory, not a ready item, so that each pass makes a fresh item after the hands have been
    // filled.
    std::function<PickAbleObjects&()> make;
    bool silentWhileKeyHeld;
  };
  const Case cases[] = {
      {"PickAbleObjects", [&]() -> PickAbleObjects& { return Item<PickAbleObjects>("Plain"); }, false},
      {"Axe", [&]() -> PickAbleObjects& { return Item<Axe>("Axe"); }, false},
      {"Book", [&]() -> PickAbleObjects& { return Item<Book>("Book"); }, false},
      {"Gun", [&]() -> PickAbleObjects& { return Item<Gun>("Gun"); }, true},
      {"MagicalWound", [&]() -> PickAbleObjects& { return Item<MagicalWound>("Wand"); }, false},
      {"key", [&]() -> PickAbleObjects& { return Item<key>("Key"); }, false},
  };
  // Both reasons for refusal run over all six kinds, twelve passes in total. Only the gun differs,
  // and only while a key is held; with full hands it gives the same sentence as the others.
  for (bool keyHeld : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.kind) + (keyHeld ? ", a key held" : ", the hands full"));
      auto& holder = Item<key>("HeldKey");
      if (keyHeld) {
        Press(holder);
        ASSERT_EQ(gm->CurrentKey.Get(), &holder);
      } else {
        // A bare object without components is enough: being a child of the hands is what makes
        // them full, while CurrentKey stays empty.
        world.CreateObject("SomethingHeld", &hands->transform());
      }
      gm->infoText->text = "";
      // A marker icon, which a pick that got as far as binding the use button would have replaced.
      gm->UseBtn->GetComponent<Image>()->sprite = Asset<Sprite>("sprites/before.png");
      PickAbleObjects& item = c.make();
      Press(item);
      EXPECT_EQ(gm->infoText->text, keyHeld && c.silentWhileKeyHeld ? "" : "You can pick only one object at a time");
      EXPECT_FALSE(item.interacted);
      EXPECT_EQ(item.transform().parent(), nullptr);
      EXPECT_TRUE(item.glow->activeSelf());
      EXPECT_EQ(gm->warningText->text, "");
      EXPECT_EQ(gm->UseBtn->GetComponent<Image>()->sprite.path(), "sprites/before.png");
      // Clear the hands for the next case.
      gm->CurrentKey = nullptr;
      // Detaching each child is what lowers the count, so the loop ends no matter when the
      // destruction takes effect.
      while (hands->transform().childCount() > 0) {
        Transform* held = hands->transform().GetChild(0);
        held->SetParent(nullptr);
        world.Destroy(held->object());
      }
      world.Destroy(item.object());
      world.Destroy(holder.object());
      Frames(1);
    }
  }
}

TEST_F(PickAbleObjectsTest, AGuidedPickOffersTheItemsConditionalEventOnce) {
  for (bool guided : {false, true}) {
    SCOPED_TRACE(guided ? "guided" : "unguided");
    auto& item = Item<Axe>("Axe");
    CountGuidedEvents(item.object());
    gm->TaskCompleted = guided;
    // The hit counter is static and would carry over from one pass to the next, so it starts again
    // at zero before each press.
    PlayerProbe::hits = 0;
    Press(item);
    EXPECT_EQ(PlayerProbe::hits, guided ? 1 : 0);
    // The throw button frees the hands; without it the guided pass could find them full and its
    // pick would be refused.
    gm->Throwbtn->Press();
    world.Destroy(item.object());
    Frames(1);
  }
}

}  // namespace
