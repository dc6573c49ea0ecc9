// The playtest verbs drive the real pointer path and report clearly what they could not do.
#include <gtest/gtest.h>

#include "platform/packages/FirstPersonController.h"
#include "platform/packages/FixedJoystick.h"
#include "platform/packages/TouchLookField.h"
#include "platform/script/PlaytestScript.h"
#include "platform/script/ScriptRunner.h"
#include "platform/script/ScriptVerbs.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiScriptVerbs.h"
#include "tests/platform/ui/UiTestKit.h"

using namespace vesper;
using namespace vesper::testkit;

namespace {
// Runs one verb at a time against a fresh scene, the way a script would, and keeps the verb's two
// messages for the test to check.
struct VerbFixture {
  UiScene ui;
  // Holds on to the world inside ui, so it has to be declared after ui: members are constructed in
  // order of declaration.
  FixedStepContext ctx{ui.world, kDt};
  std::string expected, found;
  VerbFixture() { RegisterUiScriptVerbs(); }
  bool Run(const std::string& verb, std::vector<std::string> args) {
    const ScriptVerb* v = ScriptVerbs::Find(verb);
    EXPECT_NE(v, nullptr) << verb;
    // Both messages are cleared before each run, so what a test reads belongs to its last call.
    expected.clear();
    found.clear();
    // An unknown verb fails the test above and returns false here without being called through a
    // null pointer.
    return v && v->run(ctx, args, expected, found);
  }
};

// Reads the input a game component would read during its frame.
class InputProbe : public Component {
 public:
  std::string typed;
  bool fire2 = false;
  void OnFrame() override {
    // Text is collected over all frames, while fire2 keeps only the state of the latest one.
    typed += Input::inputString();
    fire2 = Input::GetButton("Fire2");
  }
};
}  // namespace

TEST(UiScriptVerbs, TapGoesThroughTheHitTestAndRefusesHiddenObjects) {
  VerbFixture f;
  int covered = 0, panel = 0;
  SceneObject& b = f.ui.Panel("Play", {100, 100}, {200, 100});
  b.AddComponent<Button>().onClick.AddListener([&] { ++covered; });
  SceneObject& p = f.ui.Panel("Popup", {0, 0}, {640, 720});
  p.AddComponent<Button>().onClick.AddListener([&] { ++panel; });

  // The verb succeeds although another object got the tap: true means that the tap was made, not
  // that the named object was clicked.
  EXPECT_TRUE(f.Run("tap", {"Play"}));
  EXPECT_EQ(covered, 0);
  EXPECT_EQ(panel, 1) << "the covering panel catches the tap";

  p.SetActive(false);
  EXPECT_TRUE(f.Run("tap", {"Play"}));
  EXPECT_EQ(covered, 1);

  // A hidden object and a missing one fail differently. Popup exists but is inactive, which found
  // explains, while a name that matches nothing is reported through expected.
  EXPECT_FALSE(f.Run("tap", {"Popup"}));
  EXPECT_EQ(f.found, "it is hidden");
  EXPECT_FALSE(f.Run("tap", {"Nothing"}));
  EXPECT_EQ(f.expected, "an object Nothing");
}

TEST(UiScriptVerbs, ExpectInteractableChecksTheControl) {
  VerbFixture f;
  auto& b = f.ui.Panel("Level2", {0, 0}, {10, 10}).AddComponent<Button>();
  // Has an Image but no control, so asking whether it is interactable must fail with a message of
  // its own.
  f.ui.Panel("Plain", {0, 0}, {10, 10});
  b.interactable(false);
  EXPECT_TRUE(f.Run("expect notinteractable", {"Level2"}));
  EXPECT_FALSE(f.Run("expect interactable", {"Level2"}));
  EXPECT_EQ(f.expected, "Level2 interactable");
  EXPECT_EQ(f.found, "not interactable");
  b.interactable(true);
  EXPECT_TRUE(f.Run("expect interactable", {"Level2"}));
  EXPECT_FALSE(f.Run("expect interactable", {"Plain"}));
  EXPECT_EQ(f.found, "no button, slider or drop-down on it");
}

TEST(UiScriptVerbs, LookMoveAndAimDriveThePlayer) {
  VerbFixture f;
  SceneObject& body = f.ui.world.CreateObject("Player");
  SceneObject& head = f.ui.world.CreateObject("Head", &body.transform());
  auto& fps = body.AddComponent<FirstPersonController>();
  fps.cameraTransform = head.ref();
  // The look field takes the right half of the screen and the stick lies in the left half, so the
  // two never compete for a touch.
  f.ui.Element("Look", {640, 0}, {640, 720}).AddComponent<TouchLookField>().controller =
      Ref<FirstPersonController>(&fps);
  f.ui.Panel("Stick", {100, 100}, {200, 200}).AddComponent<FixedJoystick>().controller =
      Ref<FirstPersonController>(&fps);

  // The first argument is not a number, so the verb refuses it.
  EXPECT_FALSE(f.Run("look", {"x", "0", "1"}));
  ASSERT_TRUE(f.Run("look", {"200", "0", "0.5"}));
  // The turn depends on the distance, 200, times the sensitivity. The half second over which it is
  // made does not enter the result.
  EXPECT_NEAR(fps.yaw(), 200 * fps.lookSensitivity.x, 1e-3);

  // Turns the player back to face along z, so that the walk below can be measured on that axis
  // alone.
  fps.SetLookAngles(0, 0);
  ASSERT_TRUE(f.Run("move", {"0", "1", "1"}));
  f.ctx.RunFrame();
  // Full forward input for one second covers walkSpeed units, give or take the tolerance.
  EXPECT_NEAR(body.transform().position().z, fps.walkSpeed, 0.15f);
  EXPECT_EQ(fps.moveInput, Vec2{}) << "released after the time";

  SceneObject& key = f.ui.world.CreateObject("Key");
  // The key lies 5 units along negative x at the body's own height, so aiming at it must turn the
  // head's forward direction to x = -1.
  key.transform().SetPosition(body.transform().position() + Vec3{-5, 0, 0});
  ASSERT_TRUE(f.Run("aim", {"Key"}));
  Vec3 fwd = head.transform().forward();
  EXPECT_NEAR(fwd.x, -1, 1e-4);
}

TEST(UiScriptVerbs, TypeAndHoldReachTheGamesInput) {
  VerbFixture f;
  auto& probe = f.ui.world.CreateObject("probe").AddComponent<InputProbe>();
  ASSERT_TRUE(f.Run("type", {"1", "2"}));
  // The arguments are joined with a space. The probe has them without a RunFrame here, so the verb
  // itself lets frames pass.
  EXPECT_EQ(probe.typed, "1 2");
  ASSERT_TRUE(f.Run("hold", {"Fire2", "on"}));
  // The held button is read during a frame, so one must run after each change before the probe can
  // show it.
  f.ctx.RunFrame();
  EXPECT_TRUE(probe.fire2);
  ASSERT_TRUE(f.Run("hold", {"Fire2", "off"}));
  f.ctx.RunFrame();
  EXPECT_FALSE(probe.fire2);
  // Both arguments are checked: the button has to be known, and the state has to be on or off.
  EXPECT_FALSE(f.Run("hold", {"Fire7", "on"}));
  EXPECT_FALSE(f.Run("hold", {"Fire2", "maybe"}));
}
