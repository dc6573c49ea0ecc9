// Each built-in verb carried out against a world built in code.
#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/store/SettingsStore.h"

using namespace vesper;
using scripttest::Probe;
using scripttest::RunScript;

namespace {
class ScriptVerbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scripttest::RegisterTestTypes();
    // Tests rely on a fresh store: the fail-fast test expects Mode = 2 to fail, which it would not
    // if the value set by the prefs test were still there.
    SettingsStore::Instance().OpenInMemory();
    Log::SetStderr(false);
    world.BeginBuild();
    SceneObject& house = world.CreateObject("House");
    door = &world.CreateObject("Door", &house.transform());
    // The world owns this component; the pointer lets tests set up and read Door's Probe directly,
    // and it holds only as long as Door exists.
    probe = &door->AddComponent<Probe>();
    SceneObject& lamp = world.CreateObject("Lamp", &house.transform());
    // The second Probe makes lookups by type ambiguous on purpose: a call with no object, such as
    // call Probe.Bump, must land on Door's.
    lamp.AddComponent<Probe>().label = "lamp";
    lamp.SetActive(false);
    world.EndBuild();
  }
  void TearDown() override {
    Log::SetStderr(true);
    // Without this, the network state set by a script would carry over into the next test.
    Device::SetNetworkOverride(std::nullopt);
  }
  World world;
  SceneObject* door = nullptr;
  Probe* probe = nullptr;
};
}  // namespace

TEST_F(ScriptVerbTest, CallPassesEachArgumentKindToTheRightOverload) {
  auto run = RunScript(world, R"(
call Probe.Bump
call Probe.Add 4
call Door Probe.Add -2
call Probe.SetLevel 0.25
call Probe.SetLabel "two words"
call Probe.SetArmed true
call Probe.SetMood Scared
call Probe.Aim House/Lamp
expect field Probe.target = Lamp
call House/Door Probe.Aim @Probe#0
call Probe.SetLabel Door
)");
  EXPECT_EQ(run.failures, 0) << ::testing::PrintToString(run.reports);
  // Bump adds 1, then Add 4 and Add -2 give 1 + 4 - 2 = 3, so the negative argument arrived as a
  // number.
  EXPECT_EQ(probe->count, 3);
  EXPECT_FLOAT_EQ(probe->level, 0.25f);
  EXPECT_TRUE(probe->armed);
  EXPECT_EQ(probe->mood, scripttest::Mood::Scared);
  // The first Aim pointed at Lamp, which the script checks midway; the second, through @Probe#0,
  // replaced it with Door.
  EXPECT_EQ(probe->target.Get(), door);
  EXPECT_EQ(probe->label, "Door");  // a plain word goes to a text operation as text
}

TEST_F(ScriptVerbTest, CallThatCannotBeCarriedOutReportsLine) {
  auto run =
      RunScript(world, "call Probe.Explode\ncall Probe.Add \"x\"\ncall Attic Probe.Bump\ncall Door Ghost.Bump\n");
  // A failed call does not stop the run, so all four lines report.
  ASSERT_EQ(run.failures, 4);
  EXPECT_EQ(run.reports[0], "t.vps:1: expected Probe.Explode to be callable, found Probe has no operation \"Explode\"");
  EXPECT_NE(run.reports[1].find("t.vps:2: expected Probe.Add to be callable"), std::string::npos) << run.reports[1];
  EXPECT_EQ(run.reports[2], "t.vps:3: expected object \"Attic\", found no object named \"Attic\"");
  EXPECT_NE(run.reports[3].find("\"Door\" has no Ghost"), std::string::npos) << run.reports[3];
}

TEST_F(ScriptVerbTest, ExpectFieldComparesByKind) {
  probe->count = 3;
  // Numbers match within a small tolerance: 0.30001 passes against 0.3, but fails against 0.3002
  // in the second script.
  probe->level = 0.30001f;
  probe->label = "open";
  probe->mood = scripttest::Mood::Scared;
  probe->offset = {1, 2.5f, -3};
  // A list is compared as text, with objects by name and a null reference as none, giving [Lamp,
  // none].
  probe->targets = {world.FindObject("Lamp")->ref(), nullptr};
  auto pass = RunScript(world, R"S(
expect field Probe.count = 3
expect field Probe.level = 0.3
expect field Door Probe.label = "open"
expect field Probe.armed = false
expect field Probe.mood = Scared
expect field Probe.target = none
expect field Probe.targets = "[Lamp, none]"
expect field Probe.offset = "(1, 2.5, -3.00001)"
expect field House/Lamp Probe.label = lamp
)S");
  EXPECT_EQ(pass.failures, 0) << ::testing::PrintToString(pass.reports);

  auto fail = RunScript(world, R"S(
expect field Probe.count = 4
expect field Probe.level = 0.3002
expect field Probe.mood = Calm
expect field Probe.offset = "(1, 2.5)"
expect field Probe.label = "Open"
expect field Probe.nothing = 1
expect field Ghost.count = 1
)S");
  // Every line fails, so reports[i] belongs to script line i + 2. Text is compared with case,
  // which is why "Open" does not match "open".
  ASSERT_EQ(fail.failures, 7);
  EXPECT_EQ(fail.reports[0], "t.vps:2: expected Probe.count = 4, found 3");
  EXPECT_EQ(fail.reports[2], "t.vps:4: expected Probe.mood = Calm, found Scared");
  EXPECT_NE(fail.reports[5].find("Probe has no field \"nothing\""), std::string::npos);
  EXPECT_NE(fail.reports[6].find("no component type \"Ghost\""), std::string::npos);
}

TEST_F(ScriptVerbTest, ExpectFieldReferenceNamesTheObject) {
  probe->target = world.FindObject("House");
  auto run = RunScript(world, "expect field Probe.target = House\nexpect field Probe.target = none\n");
  ASSERT_EQ(run.failures, 1);
  EXPECT_EQ(run.reports[0], "t.vps:2: expected Probe.target = none, found House");
}

TEST_F(ScriptVerbTest, PrefsRoundTripAndMissingIntReadsZero) {
  auto run = RunScript(world, R"(
prefs set Mode 2
prefs setf Sensitivity 0.5
prefs sets Name "Ann Lee"
expect pref Mode = 2
expect pref Sensitivity = 0.50001
expect pref Name = "Ann Lee"
expect pref Activity = 0
expect pref Mode = 3
expect pref Cash = 5
)");
  EXPECT_EQ(SettingsStore::Instance().GetInt("Mode"), 2);
  EXPECT_EQ(SettingsStore::Instance().GetString("Name"), "Ann Lee");
  // Activity was never set, yet = 0 passes, because a missing key reads as the integer 0. Any
  // other value, like Cash = 5, reports the key as missing.
  ASSERT_EQ(run.failures, 2);
  EXPECT_EQ(run.reports[0], "t.vps:9: expected pref Mode = 3, found 2");
  EXPECT_EQ(run.reports[1], "t.vps:10: expected pref Cash = 5, found no such key");
}

TEST_F(ScriptVerbTest, ShownAndHiddenFollowTheHierarchy) {
  auto run = RunScript(world, R"(
expect shown Door
expect hidden Lamp
call House SceneObject.SetActive false
expect hidden Door
expect shown Door
)");
  ASSERT_EQ(run.failures, 1);
  EXPECT_EQ(run.reports[0], "t.vps:6: expected Door shown, found hidden");
  // Door was hidden through House alone; its own active flag is untouched.
  EXPECT_TRUE(door->activeSelf());
}

TEST_F(ScriptVerbTest, PositionIsWorldSpaceAndGoneMeansNothingAnswers) {
  // House moves to (1, 0, 0) and Door sits at (0, 2, 3) inside it, so the world position is (1, 2,
  // 3). An answer of (0, 2, 3) would mean the local position was read.
  world.Get(door->transform().parentObject().id())->transform().SetPosition({1, 0, 0});
  door->transform().SetLocalPosition({0, 2, 3});
  auto run = RunScript(world, R"S(
expect position Door = "(1, 2, 3)"
expect position Door = "(1, 2, 3.005)"
expect position Door = "(1, 2, 3.5)"
expect position Door = "(1, 2)"
expect gone Ghost
expect gone Lamp
call Door SceneObject.Destroy
frames 1
expect gone Door
)S");
  // An offset of 0.005 passes and 0.5 does not. Lamp counts as present although inactive, so gone
  // is stricter than hidden. The script destroys Door, so door and probe must not be used after
  // this run.
  ASSERT_EQ(run.failures, 3);
  EXPECT_EQ(run.reports[0], "t.vps:4: expected Door at (1, 2, 3.5), found (1, 2, 3)");
  EXPECT_EQ(run.reports[1], "t.vps:5: expected a position \"(X, Y, Z)\", found \"(1, 2)\"");
  EXPECT_EQ(run.reports[2], "t.vps:7: expected Lamp gone, found it is there, hidden");
}

TEST_F(ScriptVerbTest, ScaleIsLocalWithinAThousandth) {
  // Doubling House would make Door's world scale 3.6, so matching 1.8 shows that the local scale
  // is compared. 1.8005 is off by 0.0005 and passes; 1.81 is off by 0.01 and fails.
  world.Get(door->transform().parentObject().id())->transform().SetLocalScale({2, 2, 2});
  door->transform().SetLocalScale({1.8f, 1.8f, 1});
  auto run = RunScript(world, R"S(
expect scale Door = "(1.8, 1.8, 1)"
expect scale Door = "(1.8005, 1.8, 1)"
expect scale Door = "(1.81, 1.8, 1)"
expect scale Door = "(1, x, 1)"
)S");
  ASSERT_EQ(run.failures, 2);
  EXPECT_EQ(run.reports[0], "t.vps:4: expected Door scaled (1.81, 1.8, 1), found (1.8, 1.8, 1)");
  EXPECT_EQ(run.reports[1], "t.vps:5: expected a scale \"(X, Y, Z)\", found \"(1, x, 1)\"");
}

TEST_F(ScriptVerbTest, WaitAndFramesRunWholeFramesOfUnscaledTime) {
  auto run = RunScript(world, "frames 3\nwait 0.5\nwait 0.001\nwait 0\n");
  EXPECT_EQ(run.failures, 0);
  // A frame is a sixtieth of a second, so wait 0.5 takes 30. A wait is rounded up to whole frames,
  // which makes 0.001 cost one, and wait 0 costs none.
  EXPECT_EQ(world.time().frameCount, 3u + 30u + 1u);
  world.SetTimeScale(0.001f);
  RunScript(world, "wait 1\n");
  EXPECT_EQ(world.time().frameCount, 34u + 60u);  // unscaled: a frozen game still waits in real time
}

TEST_F(ScriptVerbTest, FrameBudgetEndsTheRunEarly) {
  // The last two arguments are fail-fast and the frame budget. wait 10 would need 600 frames, so
  // the budget of 12 cuts it short; that shows as stoppedEarly, not as a failure.
  auto run = RunScript(world, "wait 10\nexpect shown Door\n", false, 12);
  EXPECT_EQ(world.time().frameCount, 12u);
  EXPECT_TRUE(run.stoppedEarly);
  EXPECT_EQ(run.failures, 0);
}

TEST_F(ScriptVerbTest, TimescaleSceneNetworkAndBackground) {
  world.SetSceneName("GamePlay");
  auto run = RunScript(world, R"(
expect timescale = 1
expect scene GamePlay
network off
app background
frames 5
app foreground
expect timescale = 0.001
expect scene MainMenu
)");
  EXPECT_EQ(Device::internetReachability(), NetworkReachability::NotReachable);
  EXPECT_EQ(world.time().frameCount, 0u);  // a backgrounded game runs no frames
  EXPECT_FALSE(world.inBackground());
  ASSERT_EQ(run.failures, 2);
  EXPECT_EQ(run.reports[0], "t.vps:8: expected timescale = 0.001, found 1");
  EXPECT_EQ(run.reports[1], "t.vps:9: expected scene \"MainMenu\", found \"GamePlay\"");
  RunScript(world, "network on");
  EXPECT_EQ(Device::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(ScriptVerbTest, ExpectLogLooksOnlySinceThePreviousExpectLog) {
  ScriptVerbs::Register(
      {"say", "say TEXT", 1, 1, [](ScriptContext&, const std::vector<std::string>& a, std::string&, std::string&) {
         // The text goes through "%s" so that a percent sign in a script is not read as a format.
         Log::Info("%s", a[0].c_str());
         return true;
       }});
  auto run = RunScript(world, R"(
say "door opened"
expect nolog "nun"
expect log "door"
expect log "door"
say "nun sees you"
expect nolog "nun"
expect log "sees"
expect nolog "nun"
)");
  ASSERT_EQ(run.failures, 2) << ::testing::PrintToString(run.reports);
  EXPECT_EQ(run.reports[0], "t.vps:5: expected a log line containing \"door\", found no log lines");
  EXPECT_EQ(run.reports[1], "t.vps:7: expected no log line containing \"nun\", found \"nun sees you\"");
}

TEST_F(ScriptVerbTest, PlayingAndTextUseTheInterfaces) {
  probe->label = "Find the key";
  auto run = RunScript(world, R"(
expect text Door = "Find the key"
expect playing Door
expect text House = "x"
expect text Door = "Find the"
)");
  // Text must match in full: "Find the" fails although the label starts with it.
  ASSERT_EQ(run.failures, 3);
  EXPECT_EQ(run.reports[0], "t.vps:3: expected Door playing, found not playing");
  EXPECT_EQ(run.reports[1], "t.vps:4: expected text of House = \"x\", found no text on it");
  EXPECT_EQ(run.reports[2], "t.vps:5: expected text of Door = \"Find the\", found \"Find the key\"");
  probe->playing = true;
  EXPECT_EQ(RunScript(world, "expect playing @Probe").failures, 0);
}

TEST_F(ScriptVerbTest, FailFastStopsAtTheFirstFailure) {
  const char* text = "expect pref Mode = 1\ncall Probe.Bump\nexpect pref Mode = 2\n";
  auto slow = RunScript(world, text);
  EXPECT_EQ(slow.failures, 2);
  // The slow run went on past its first failure and reached Bump. The fast run below stops ahead
  // of Bump, so the count stays at 1.
  EXPECT_EQ(probe->count, 1);
  auto fast = RunScript(world, text, true);
  EXPECT_EQ(fast.failures, 1);
  EXPECT_TRUE(fast.stoppedEarly);
  EXPECT_EQ(probe->count, 1);
}

TEST_F(ScriptVerbTest, ExceptionFromAComponentIsAFailureNotACrash) {
  ScriptVerbs::Register(
      {"boom", "boom", 0, 0, [](ScriptContext&, const std::vector<std::string>&, std::string&, std::string&) -> bool {
         throw std::runtime_error("kaput");
       }});
  auto run = RunScript(world, "boom\ncall Probe.Bump\n");
  ASSERT_EQ(run.failures, 1);
  EXPECT_EQ(run.reports[0], "t.vps:1: expected boom to finish, found an exception: kaput");
  // The run carries on after the exception, so the next line still reaches Probe.
  EXPECT_EQ(probe->count, 1);
}

TEST_F(ScriptVerbTest, QuitRequestEndsTheRunBeforeTheNextLine) {
  ScriptVerbs::Register(
      {"quit", "quit", 0, 0, [](ScriptContext& ctx, const std::vector<std::string>&, std::string&, std::string&) {
         ctx.RunFrame();
         Device::Quit();
         return true;
       }});
  auto run = RunScript(world, "quit\nframes 5\nexpect pref Mode = 9\n");
  // The quit request is process-wide and would end later runs early if left set.
  Device::ResetQuit();
  EXPECT_TRUE(run.stoppedEarly);
  EXPECT_EQ(run.failures, 0);
  // The one frame is the verb's own; frames 5 did not run, nor did the last line, which would have
  // failed.
  EXPECT_EQ(world.time().frameCount, 1u);
}
