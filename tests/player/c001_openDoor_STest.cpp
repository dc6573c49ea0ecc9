// The rig's finder and router: moving among doors and drawers hangs numbered labels half a
// collider to the side of each, standing still keeps them, moving clear takes them down; digits
// 1-9 toggle the labelled pieces, "Fire2" with a digit reaches label 10 and up or logs "Out of
// range"; a hidden rig takes its labels down and starts sampling again when shown.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "platform/input/Input.h"
#include "platform/render/TextMesh.h"
#include "player/c001_openAnim_S.h"
#include "player/c001_openDoor_S.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class c001_openDoor_STest : public PlayerTestBase {
 protected:
  void SetUp() override {
    PlayerTestBase::SetUp();
    world.BeginBuild();
    mover = &world.CreateObject("Mover");
    mover->transform().SetPosition({0, 0, -20});
    SceneObject& box = world.CreateObject("Rig", &mover->transform());
    box.transform().SetLocalScale({4, 3, 4});
    box.AddComponent<BoxCollider>().isTrigger = true;
    auto& body = box.AddComponent<RigidBody>();
    body.isKinematic = true;
    body.useGravity = false;
    rig = &box.AddComponent<c001_openDoor_S>();
    SceneObject& label = world.CreateObject("Label");
    label.SetActive(false);
    label.AddComponent<TextMesh>();
    rig->keyNumberP = label.ref();
    for (int i = 0; i < 3; ++i) {
      SceneObject& p = world.CreateObject("Piece" + std::to_string(i));
      p.SetTag(i == 1 ? "DRAWER" : "DOOR");
      p.transform().SetPosition({float(i) - 1, 1, 0});
      auto& c = p.AddComponent<BoxCollider>();
      c.size = {0.6f, 0.4f, 0.5f};
      c.center = {0, 0.1f, 0};
      pieces.push_back(&p.AddComponent<c001_openAnim_S>());
    }
    world.EndBuild();
    Frames(1);
  }
  /// Moves the rig's parent at `speed` m/s along x for `seconds`.
  void Walk(Vec3 from, Vec3 to, double seconds) {
    const int n = int(seconds / kDt);
    for (int i = 1; i <= n; ++i) {
      mover->transform().SetPosition(from + (to - from) * (float(i) / float(n)));
      Frames(1);
    }
  }
  void Type(const char* text) {
    Input::FeedText(text);
    Frames(1);
  }
  SceneObject* Label(int piece) const {
    Transform* t = pieces[size_t(piece)]->transform().Find("Label");
    return t ? &t->object() : nullptr;
  }

  SceneObject* mover = nullptr;
  c001_openDoor_S* rig = nullptr;
  std::vector<c001_openAnim_S*> pieces;
};

TEST_F(c001_openDoor_STest, LabelsComeWithMovementStayWhileStillAndGoWhenClear) {
  Walk({-1, 0, -3}, {0, 0, 0}, 1);
  ASSERT_EQ(rig->allDoor.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    SceneObject* label = Label(i);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(label->GetComponent<TextMesh>()->text, std::to_string(i + 1));
    EXPECT_LT(Distance(label->transform().localPosition(), {0.3f, 0.1f, 0}), 1e-5f);
  }
  Frames(60);
  EXPECT_NE(Label(0), nullptr);
  Walk({0, 0, 0}, {0, 0, -20}, 1);
  Frames(2);
  EXPECT_EQ(Label(0), nullptr);
  EXPECT_TRUE(rig->on);
}

TEST_F(c001_openDoor_STest, DigitsToggleTheLabelledPieces) {
  Walk({-1, 0, -3}, {0, 0, 0}, 1);
  Type("2");
  EXPECT_TRUE(pieces[1]->open);
  EXPECT_TRUE(pieces[1]->animOn);
  EXPECT_FALSE(pieces[0]->open);
  Type("2");
  EXPECT_FALSE(pieces[1]->open);
  Type("0");
  Type("7");
  for (auto* p : pieces) EXPECT_FALSE(p->open);
  Input::FeedButton("Fire2", true);
  Type("0");
  EXPECT_EQ(Count("Out of range"), 1);
  Type("2");
  EXPECT_EQ(Count("Out of range"), 2);
  Input::FeedButton("Fire2", false);
  Frames(1);
}

TEST_F(c001_openDoor_STest, Fire2ReachesLabelTenAndUp) {
  std::vector<SceneObject*> many;
  for (int i = 0; i < 12; ++i) {
    SceneObject& o = world.CreateObject("Piece" + std::to_string(i));
    o.AddComponent<c001_openAnim_S>();
    many.push_back(&o);
  }
  rig->allDoor.clear();
  for (auto* o : many) rig->allDoor.push_back(o->ref());
  Frames(1);
  Input::FeedButton("Fire2", true);
  Type("0");  // label 10
  Type("2");  // label 12
  Type("1");  // label 11, and index 10 matches "1" too: label 20 is past the end
  Input::FeedButton("Fire2", false);
  Frames(1);
  auto open = [&](int label) { return many[size_t(label - 1)]->GetComponent<c001_openAnim_S>()->open; };
  EXPECT_TRUE(open(10));
  EXPECT_TRUE(open(11));
  EXPECT_TRUE(open(12));
  EXPECT_FALSE(open(1));
  EXPECT_EQ(Count("Out of range"), 2);  // indices 10 and 11 start with "1"; 19 and 20 do not exist
}

TEST_F(c001_openDoor_STest, AHiddenRigTakesItsLabelsDownAndSamplesAgainWhenShown) {
  Walk({-1, 0, -3}, {0, 0, 0}, 1);
  ASSERT_NE(Label(0), nullptr);
  rig->object().SetActive(false);
  Frames(1);
  EXPECT_EQ(Label(0), nullptr);
  rig->object().SetActive(true);
  Walk({0, 0, 0}, {1, 0, 2}, 1);
  EXPECT_NE(Label(0), nullptr);
}

}  // namespace
