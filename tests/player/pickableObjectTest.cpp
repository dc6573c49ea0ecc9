// The plain item base: a press takes the interaction button away and binds the use button to the
// item's Use (which only logs) and the throw button to its Throw (which lets it go again).
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "player/pickableObject.h"

using namespace vesper;
using namespace vesper::test;

namespace {

using pickableObjectTest = PlayerTestBase;

TEST_F(pickableObjectTest, APressBindsUseAndThrowAndThrowLetsItGo) {
  auto& item = world.CreateObject("Pebble").AddComponent<pickableObject>();
  Frames(1);  // fetches the buttons
  gm->Interactionbtn->object().SetActive(true);
  gm->Throwbtn->object().SetActive(true);
  Press(item);
  EXPECT_TRUE(item.interacted);
  EXPECT_FALSE(Shown(gm->Interactionbtn.Get()));
  EXPECT_TRUE(Shown(gm->UseBtn.Get()));

  Log::Clear();
  gm->UseBtn->Press();
  EXPECT_EQ(Count("use"), 1);
  EXPECT_TRUE(item.interacted) << "its use only logs";

  gm->Throwbtn->Press();
  EXPECT_FALSE(item.interacted);
  EXPECT_FALSE(Shown(gm->UseBtn.Get()));
  EXPECT_FALSE(Shown(gm->Throwbtn.Get()));
  // Pressed again, the buttons are bound afresh: one callback each, not one more per press.
  Press(item);
  Log::Clear();
  gm->UseBtn->Press();
  EXPECT_EQ(Count("use"), 1);
}

}  // namespace
