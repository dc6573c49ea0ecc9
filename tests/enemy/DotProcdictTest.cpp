// The aim-assist: candidates aligned above 0.97 with the view centre are named; the nearer than
// 5 m get the interaction button bound to their Interact; later candidates win only when better.
#include <cmath>

#include "enemy/DotProcdict.h"
#include "tests/enemy/ZonesFixture.h"

namespace vesper::test {
namespace {

class DotProcdictTest : public ZonesTest {
 protected:
  void SetUp() override {
    ZonesTest::SetUp();
    double_ = UseInteractableDouble();
    world.BeginBuild();
    gm->MainCamera->object().SetTag("MainCamera");
    SceneObject& btn = world.CreateObject("InteractionButton");
    gm->Interactionbtn = &btn.AddComponent<Button>();
    // Starts hidden, so a test that finds it shown knows the aim-assist did it.
    btn.SetActive(false);
    SceneObject& info = world.CreateObject("InfoText");
    gm->infoText = &info.AddComponent<Text>();
    SceneObject& label = world.CreateObject("Label");
    dot = &world.CreateObject("Aim").AddComponent<DotProcdict>();
    dot->txt = &label.AddComponent<Text>();
    world.EndBuild();
    eye = gm->MainCamera->transform().position();
  }
  /// A candidate `d` metres from the eye at `deg` degrees right of the view centre.
  SceneObject& Candidate(const std::string& name, float deg, float d, bool interactable = true) {
    // Assumes the camera looks along +z: 0 degrees is straight ahead and positive angles lean to
    // +x, so 5 degrees at 3 m is about (0.26, 0, 2.99) from the eye. The order of calls is the
    // order in `selectables`, which decides who counts as later.
    SceneObject& o = world.CreateObject(name);
    const float r = deg * 3.14159265f / 180;
    o.transform().SetPosition(eye + Vec3{std::sin(r), 0, std::cos(r)} * d);
    if (interactable && double_) o.AddComponent<InteractableDouble>();
    dot->selectables.push_back(o.ref());
    return o;
  }

  bool double_ = false;
  DotProcdict* dot = nullptr;
  Vec3 eye;
};

TEST_F(DotProcdictTest, NamesOnlyCandidatesAlignedAboveTheThreshold) {
  struct Case {
    float deg;
    bool named;
  };
  // acos(0.97) is 14.07 degrees, seen from the view ray's start on the near plane.
  for (Case c : {Case{0, true}, Case{13.5f, true}, Case{14.6f, false}, Case{40, false}}) {
    SCOPED_TRACE(c.deg);
    // All cases share one fixture, so the scene is emptied and SetUp run again by hand; it points
    // gm's fields, `dot` and `eye` at fresh objects, and the new `selectables` holds one
    // candidate.
    world.ClearScene();
    SetUp();
    // From the eye, cos 13.5 is 0.972 and cos 14.6 is 0.968, either side of 0.97. At 10 m the
    // ray's start on the near plane shifts these angles only slightly.
    Candidate("Closet", c.deg, 10);
    Frames(2);
    EXPECT_EQ(dot->txt->text == "Closet", c.named);
    EXPECT_EQ(dot->detected(), c.named);
  }
}

TEST_F(DotProcdictTest, TheButtonGoesOnlyToCandidatesNearerThanCheckDistance) {
  if (!double_) GTEST_SKIP() << "the player's interactable is registered; its own tests bind it";
  // Exactly 5 m is the boundary: the candidate is named but gets no button, and at 4.9 m it does.
  SceneObject& far = Candidate("Far", 0, 5);
  Frames(2);
  EXPECT_EQ(dot->txt->text, "Far");
  EXPECT_FALSE(gm->Interactionbtn->object().activeSelf());
  far.transform().SetPosition(eye + Vec3{0, 0, 4.9f});
  Frames(1);
  EXPECT_TRUE(gm->Interactionbtn->object().activeSelf());
  auto* item = far.GetComponent<InteractableDouble>();
  EXPECT_EQ(item->PickableObject, far.ref());
  gm->Interactionbtn->onClick.Invoke();
  EXPECT_EQ(item->interactCalls, 1);
}

TEST_F(DotProcdictTest, ALaterCandidateWinsOnlyWhenBetterAligned) {
  if (!double_) GTEST_SKIP() << "the player's interactable is registered; its own tests bind it";
  // Both pass the threshold, with cosines of 0.996 and 0.985, so Second loses on alignment alone;
  // moved dead ahead it reaches 1 and wins.
  Candidate("First", 5, 3);
  SceneObject& second = Candidate("Second", 10, 3);
  Frames(2);
  EXPECT_EQ(dot->txt->text, "First");
  // Cleared so that the count below covers just the one frame after the move.
  Log::Clear();
  second.transform().SetPosition(eye + Vec3{0, 0, 3});
  Frames(1);
  EXPECT_EQ(dot->txt->text, "Second");
  EXPECT_EQ(Count("DotCall ho Rha haio"), 1);
}

TEST_F(DotProcdictTest, AnItemInUseIsNamedButKeepsTheButtonAsItWas) {
  if (!double_) GTEST_SKIP() << "the player's interactable is registered; its own tests bind it";
  SceneObject& o = Candidate("Held", 0, 2);
  // Near and dead ahead, so this flag is all that keeps the button hidden.
  o.GetComponent<InteractableDouble>()->interacted = true;
  Frames(2);
  EXPECT_EQ(dot->txt->text, "Held");
  EXPECT_FALSE(gm->Interactionbtn->object().activeSelf());
}

TEST_F(DotProcdictTest, ANearCandidateWithoutAnInteractableHidesTheButton) {
  gm->Interactionbtn->object().SetActive(true);
  gm->infoText->SetText("Locked");
  Candidate("Wall", 0, 2, false);
  Frames(2);
  EXPECT_FALSE(gm->Interactionbtn->object().activeSelf());
  EXPECT_EQ(gm->infoText->text, "");
}

}  // namespace
}  // namespace vesper::test
