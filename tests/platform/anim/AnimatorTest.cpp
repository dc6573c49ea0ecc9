// The animator: transitions on float, bool and trigger parameters, exit times, cross-fades,
// layers blended by weight, clip events calling operations by name, and controller files with
// mistakes in them.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "tests/platform/anim/AnimFixture.h"

using namespace vesper;
using namespace animtest;

namespace {

// A walker: idle and walk on "Forward", an attack from any state on "Hit" whose clip calls
// Mark("hit") halfway, a "Crouch" bool, and an arms layer that raises the "Arm" child.
const char* kController = R"({
  "parameters": [
    {"name": "Forward", "type": "float"},
    {"name": "Crouch", "type": "bool"},
    {"name": "Hit", "type": "trigger"}
  ],
  "layers": [
    {"name": "Base", "defaultState": "Idle", "states": [
      {"name": "Idle", "clip": "test/idle.clip.json", "transitions": [
        {"to": "Walk", "conditions": [{"param": "Forward", "mode": "greater", "value": 0.1}]},
        {"to": "Crouched", "conditions": [{"param": "Crouch", "mode": "true"}]}]},
      {"name": "Walk", "clip": "test/walk.clip.json", "transitions": [
        {"to": "Idle", "duration": 0.5, "conditions": [{"param": "Forward", "mode": "less", "value": 0.1}]}]},
      {"name": "Crouched", "transitions": [
        {"to": "Idle", "conditions": [{"param": "Crouch", "mode": "false"}]}]},
      {"name": "Attack", "clip": "test/attack.clip.json", "transitions": [{"to": "Idle", "exitTime": 1}]}
    ], "anyState": [
      {"to": "Attack", "conditions": [{"param": "Hit", "mode": "trigger"}]}]},
    {"name": "Arms", "weight": 0, "states": [{"name": "Raise", "clip": "test/raise.clip.json"}]}
  ]
})";

class AnimatorTest : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    Clip("test/idle.clip.json", R"({"length": 1, "wrap": "loop", "curves": [
      {"property": "localPosition.z", "keys": [[0, 0]]}]})");
    Clip("test/walk.clip.json", R"({"length": 1, "wrap": "loop", "curves": [
      {"property": "localPosition.z", "keys": [[0, 0], [1, 4]]}]})");
    Clip("test/attack.clip.json", R"({"length": 1, "events": [{"time": 0.5, "op": "Mark", "arg": "hit"}]})");
    Clip("test/raise.clip.json", R"({"length": 1, "wrap": "loop", "curves": [
      {"path": "Arm", "property": "localPosition.y", "keys": [[0, 2]]}]})");
    Controller("test/walker.controller.json", kController);
    body = &world.CreateObject("Body");
    arm = &world.CreateObject("Arm", &body->transform());
    body->AddComponent<Probe>();
    anim = &body->AddComponent<Animator>();
    anim->controller = Asset<AnimatorController>("test/walker.controller.json");
  }

  SceneObject* body = nullptr;
  SceneObject* arm = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, FloatAndBoolConditionsSwitchStates) {
  world.Step(kDt);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  anim->SetFloat("Forward", 0.5f);
  world.Step(kDt);
  EXPECT_EQ(anim->CurrentStateName(), "Walk");
  Run(0.5);
  EXPECT_FLOAT_EQ(body->transform().localPosition().z, 2);  // half a walk cycle

  // Back to idle with a half-second cross-fade: in transition, then idle.
  anim->SetFloat("Forward", 0);
  world.Step(kDt);
  EXPECT_TRUE(anim->IsInTransition());
  EXPECT_EQ(anim->NextStateName(), "Idle");
  Run(0.5);
  EXPECT_FALSE(anim->IsInTransition());
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(body->transform().localPosition().z, 0);

  anim->SetBool("Crouch", true);
  world.Step(kDt);
  EXPECT_TRUE(anim->IsInState("Crouched"));
  anim->SetBool("Crouch", false);
  world.Step(kDt);
  EXPECT_TRUE(anim->IsInState("Idle"));
}

// The nun's hit works this way: her attack clip calls an operation by name at the moment it
// lands. The trigger is spent by the transition it fires, so the attack plays once.
TEST_F(AnimatorTest, TriggerFiresOnceAndTheClipEventCallsItsOperationOnTime) {
  world.Step(kDt);  // t = 0.125, idle
  anim->SetTrigger("Hit");
  EXPECT_TRUE(anim->GetBool("Hit"));
  world.Step(kDt);  // t = 0.25: enters the attack
  EXPECT_EQ(anim->CurrentStateName(), "Attack");
  EXPECT_FALSE(anim->GetBool("Hit"));
  Run(1);
  EXPECT_EQ(calls, (std::vector<Call>{{"hit", 0.75}}));
  EXPECT_EQ(anim->CurrentStateName(), "Idle");  // exit time 1 returned it
  Run(1);
  EXPECT_EQ(calls.size(), 1u);
}

// Destruction happens at the end of the frame: the events due later never run.
TEST_F(AnimatorTest, AnEventThatDestroysItsObjectEndsItsEvents) {
  Clip("test/attack.clip.json", R"({"length": 1, "events": [
    {"time": 0.25, "op": "Vanish"}, {"time": 0.5, "op": "Ping"}]})");
  Controller("test/walker.controller.json", kController);
  anim->SetTrigger("Hit");
  Run(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Vanish"}));
  EXPECT_FALSE(world.FindObject("Body"));
}

// A layer weight below one blends the layer over the ones below; a property the lower layers do
// not animate blends from its value at rest, so it stays put at the blend instead of creeping
// toward the layer's value frame after frame.
TEST_F(AnimatorTest, LayerWeightBlendsFromTheRestPose) {
  arm->transform().SetLocalPosition({0, 1, 0});
  Run(0.25);
  EXPECT_FLOAT_EQ(arm->transform().localPosition().y, 1);  // weight 0: not applied
  anim->SetLayerWeight(1, 0.5f);
  Run(1);
  EXPECT_FLOAT_EQ(arm->transform().localPosition().y, 1.5f);
  anim->SetLayerWeight(1, 1);
  world.Step(kDt);
  EXPECT_FLOAT_EQ(arm->transform().localPosition().y, 2);
  anim->SetLayerWeight(1, 0);
  EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 0);
  EXPECT_FLOAT_EQ(anim->GetLayerWeight(0), 1);  // the base layer always counts fully
}

// A 1D blend lerps its two neighbouring clips curve by curve, whether the two drive the same
// properties in the same order (a rig's clips) or not (a property only one of them drives keeps
// that clip's value). Curves keyed at the same times as the one before share its key search.
TEST_F(AnimatorTest, OneDimensionalBlendLerpsItsNeighbouringClips) {
  Clip("test/slow.clip.json", R"({"length": 1, "wrap": "loop", "curves": [
    {"property": "localPosition.x", "keys": [[0, 0], [1, 2]]},
    {"property": "localPosition.y", "keys": [[0, 0], [1, 4]]},
    {"property": "localPosition.z", "keys": [[0, 0], [0.5, 1], [1, 1]]}]})");
  Clip("test/fast.clip.json", R"({"length": 1, "wrap": "loop", "curves": [
    {"property": "localPosition.x", "keys": [[0, 0], [1, 6]]},
    {"property": "localPosition.y", "keys": [[0, 10], [1, 10]]},
    {"property": "localPosition.z", "keys": [[0, 0], [1, 3]]}]})");
  Clip("test/other.clip.json", R"({"length": 1, "wrap": "loop", "curves": [
    {"property": "localPosition.z", "keys": [[0, 0], [1, 3]]},
    {"property": "localPosition.x", "keys": [[0, 0], [1, 6]]}]})");
  auto blend = [](const char* fast) {
    return std::string(R"({"parameters": [{"name": "Speed", "type": "float"}], "layers": [
      {"name": "Base", "defaultState": "Move", "states": [{"name": "Move", "blend": {"param": "Speed",
        "motions": [{"threshold": 0, "clip": "test/slow.clip.json"}, {"threshold": 1, "clip": ")") +
           fast + R"("}]}}]}]})";
  };
  Controller("test/same.controller.json", blend("test/fast.clip.json"));
  Controller("test/other.controller.json", blend("test/other.clip.json"));
  struct Case {
    const char* controller;
    float speed;
    Vec3 at;  // half-way through the cycle
  } cases[] = {
      {"test/same.controller.json", -1, {1, 2, 1}},  // below the first threshold: slow alone
      {"test/same.controller.json", 0.25f, {1.5f, 4, 1.125f}},
      {"test/same.controller.json", 2, {3, 10, 1.5f}},  // past the last: fast alone
      {"test/other.controller.json", 0.25f, {1.5f, 2, 1.125f}},
  };
  for (const Case& c : cases) {
    SceneObject& o = world.CreateObject("Mover");
    auto& a = o.AddComponent<Animator>();
    a.controller = Asset<AnimatorController>(c.controller);
    a.SetFloat("Speed", c.speed);
    for (int i = 0; i < 5; ++i) world.Step(kDt);  // entered, then four steps of 1/8 cycle
    const Vec3 p = o.transform().localPosition();
    EXPECT_FLOAT_EQ(p.x, c.at.x) << c.controller << " at " << c.speed;
    EXPECT_FLOAT_EQ(p.y, c.at.y) << c.controller << " at " << c.speed;
    EXPECT_FLOAT_EQ(p.z, c.at.z) << c.controller << " at " << c.speed;
    world.Destroy(o);
  }
}

// The animator keeps its curves' targets from frame to frame: an object renamed, moved, reordered
// or destroyed since is not found through what it kept, and the one the path names now is.
TEST_F(AnimatorTest, CurveTargetsFollowRenamesMovesReordersAndDestruction) {
  anim->SetLayerWeight(1, 1);
  // Whether the arms layer raised `o` in a frame.
  auto raised = [&](SceneObject& o) {
    o.transform().SetLocalPosition({0, 0, 0});
    world.Step(kDt);
    return o.transform().localPosition().y == 2;
  };
  ASSERT_TRUE(raised(*arm));
  ASSERT_TRUE(raised(*arm));

  arm->SetName("Hand");
  EXPECT_FALSE(raised(*arm));
  SceneObject& second = world.CreateObject("Arm", &body->transform());
  EXPECT_TRUE(raised(second));

  arm->SetName("Arm");  // now first of the two in order
  EXPECT_TRUE(raised(*arm));
  EXPECT_FALSE(raised(second));
  second.transform().SetSiblingIndex(0);
  EXPECT_TRUE(raised(second));
  EXPECT_FALSE(raised(*arm));

  second.transform().SetParent(nullptr);
  EXPECT_FALSE(raised(second));
  EXPECT_TRUE(raised(*arm));

  world.Destroy(*arm);
  world.Step(kDt);
  SceneObject& third = world.CreateObject("Arm", &body->transform());
  EXPECT_TRUE(raised(third));
  EXPECT_FALSE(raised(second));
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnOnceAndChangeNothing) {
  anim->SetFloat("Speed", 1);
  anim->SetFloat("Speed", 2);
  anim->SetBool("Forward", true);
  world.Step(kDt);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  int speedWarnings = 0;
  for (const LogLine& l : Log::Lines()) speedWarnings += l.text.find("\"Speed\"") != std::string::npos;
  EXPECT_EQ(speedWarnings, 1);
  EXPECT_TRUE(Warned("\"Forward\" is a float, not a bool"));
}

TEST_F(AnimatorTest, ScenesReachItsOperationsByName) {
  world.Step(kDt);
  EXPECT_EQ(Registry::Call(*anim, "SetTrigger", Value("Hit")), Registry::CallResult::Ok);
  world.Step(kDt);
  EXPECT_EQ(anim->CurrentStateName(), "Attack");
  EXPECT_EQ(Registry::Call(*anim, "Play", Value("Walk")), Registry::CallResult::Ok);
  EXPECT_EQ(anim->CurrentStateName(), "Walk");
}

TEST(AnimatorControllerTest, RejectsMistakesWithTheirPlace) {
  auto layer = [](const std::string& states) {
    return R"({"parameters": [{"name": "F", "type": "float"}, {"name": "B", "type": "bool"}],
               "layers": [{"states": )" +
           states + "}]}";
  };
  struct Case {
    std::string json;
    const char* message;
  };
  const Case cases[] = {
      {layer(R"([{"name": "A", "transitions": [{"to": "Nowhere", "exitTime": 1}]}])"), "no state \"Nowhere\""},
      {layer(R"([{"name": "A", "transitions": [{"to": "A"}]}])"), "needs conditions or an exit time"},
      {layer(R"([{"name": "A", "transitions": [{"to": "A", "conditions": [{"param": "G", "mode": "true"}]}]}])"),
       "no parameter \"G\""},
      {layer(R"([{"name": "A", "transitions": [{"to": "A", "conditions": [{"param": "B", "mode": "greater"}]}]}])"),
       "does not apply to parameter \"B\""},
      {layer(R"([{"name": "A"}, {"name": "A"}])"), "declared twice"},
      {layer(R"([])"), "at least one state"},
      {layer(R"([{"name": "A", "blend": {"param": "B", "motions": []}}])"), "needs a float parameter"},
      {R"({"parameters": [{"name": "F", "type": "vector"}], "layers": []})", "\"type\": expected"},
      {R"({"layers": []})", "at least one layer"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AnimatorController::FromJson("c.json", c.json, error)) << c.json;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " -> " << error;
    EXPECT_EQ(error.rfind("c.json:", 0), 0u) << error;
  }
}

}  // namespace
