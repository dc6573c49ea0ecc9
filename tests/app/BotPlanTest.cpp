// The bot's plans: what a plan file says, the faults it is refused for (with line and column),
// the shipped plans for all twenty levels, and the bot's own report of a step that sticks.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/headless/BotPlan.h"

using namespace vesper;
using namespace vesper::app;

namespace {

namespace fs = std::filesystem;

TEST(BotPlanTest, ReadsEveryKindOfStepWithItsOptionsAndLine) {
  const char* text = R"(// a plan
{
  "activity": 3,
  "note": "for people",
  "win": [
    {"walk": "SpotKitchen", "within": 1.5, "timeout": 20},
    {"walk": [1, 0, -3.5]},
    {"trail": true},
    {"aim": "BrassKey"},
    {"tap": "CutButton", "times": 5},
    {"hold": "KeyTens", "seconds": 0.5},
    {"press": "E"},
    {"wait": 2},
    {"until": {"near": "Nun", "within": 3}},
    {"until": {"held": null}},
    {"until": {"log": "gameOver"}, "timeout": 5}
  ],
  "lose": [{"chase": "Nun", "note": "up to her"}]
}
)";
  BotPlan plan;
  std::string error;
  ASSERT_TRUE(ParseBotPlan("p.json", text, plan, error)) << error;
  EXPECT_EQ(plan.activity, 3);
  ASSERT_EQ(plan.win.size(), 11u);
  using K = BotStep::Kind;
  EXPECT_EQ(plan.win[0].kind, K::Walk);
  EXPECT_EQ(plan.win[0].target, "SpotKitchen");
  EXPECT_FLOAT_EQ(plan.win[0].within, 1.5f);
  // The timeout is optional. value_or(0) turns an absent one into a plain failed comparison
  // instead of reading an empty optional.
  EXPECT_FLOAT_EQ(plan.win[0].timeout.value_or(0), 20);
  EXPECT_EQ(plan.win[0].line, 6);
  ASSERT_TRUE(plan.win[1].point.has_value());
  EXPECT_FLOAT_EQ(plan.win[1].point->z, -3.5f);
  // A step without a timeout keeps it unset, so whoever runs the plan can tell "not given" from a
  // number.
  EXPECT_FALSE(plan.win[1].timeout.has_value());
  EXPECT_EQ(plan.win[2].kind, K::Trail);
  // A trail step takes true where other steps take a name, so it has no target.
  EXPECT_TRUE(plan.win[2].target.empty());
  EXPECT_EQ(plan.win[4].times, 5);
  EXPECT_FLOAT_EQ(plan.win[5].seconds, 0.5f);
  EXPECT_EQ(plan.win[6].key, "E");
  EXPECT_FLOAT_EQ(plan.win[7].seconds, 2);
  EXPECT_EQ(plan.win[8].condition.kind, BotCondition::Kind::Near);
  EXPECT_FLOAT_EQ(plan.win[8].condition.within, 3);
  EXPECT_EQ(plan.win[9].condition.kind, BotCondition::Kind::Held);
  // A null under "held" is valid and differs from leaving the key out: it gives a Held condition
  // with an empty object name.
  EXPECT_TRUE(plan.win[9].condition.object.empty());
  EXPECT_EQ(plan.win[10].condition.text, "gameOver");
  // The text is a readable form of the step, like the "walk Goal03" in the stuck report checked
  // further down.
  EXPECT_EQ(plan.win[10].text, "until log \"gameOver\"");
  ASSERT_EQ(plan.lose.size(), 1u);
  EXPECT_EQ(plan.lose[0].kind, K::Chase);
}

TEST(BotPlanTest, RefusesFaultsNamingTheirPlace) {
  // Columns count from 1. A bad value is placed at the value: in {"activity": 20 the number starts
  // at column 14. An unknown key is placed at the key, as "wn" at 1:2. Something left out is
  // placed at the object that lacks it, so a plan without "lose" gives 1:1 and a hold without
  // seconds gives 1:10, where that step's brace opens.
  struct Case {
    const char* text;
    const char* where;  // "line:col" of the fault
    const char* what;
  } cases[] = {
      {"[]", "1:1", "a plan is an object"},
      {"{\"win\": [{\"wait\": 1}]}", "1:1", "no \"lose\" list"},
      {"{\"win\": [], \"lose\": [{\"wait\": 1}]}", "1:9", "\"win\" has no steps"},
      {"{\"activity\": 20, \"win\": [{\"wait\": 1}], \"lose\": [{\"wait\": 1}]}", "1:14", "0 to 19"},
      {"{\"wn\": [], \"win\": [{\"wait\": 1}], \"lose\": [{\"wait\": 1}]}", "1:2", "unknown key \"wn\""},
      {"{\"win\": [{\"walk\": \"A\", \"aim\": \"B\"}], \"lose\": [{\"wait\": 1}]}", "1:24", "a second action"},
      {"{\"win\": [{\"within\": 2}], \"lose\": [{\"wait\": 1}]}", "1:10", "has no action"},
      {"{\"win\": [{\"walk\": [1, 2]}], \"lose\": [{\"wait\": 1}]}", "1:19", "a point [x, y, z]"},
      {"{\"win\": [{\"aim\": \"A\", \"within\": 2}], \"lose\": [{\"wait\": 1}]}", "1:33",
       "belongs to walk, trail and chase"},
      {"{\"win\": [{\"press\": \"Enter\"}], \"lose\": [{\"wait\": 1}]}", "1:20", "a key name"},
      {"{\"win\": [{\"hold\": \"B\"}], \"lose\": [{\"wait\": 1}]}", "1:10", "needs \"seconds\""},
      {"{\"win\": [{\"tap\": \"B\", \"times\": 0}], \"lose\": [{\"wait\": 1}]}", "1:32", "from 1 to 100"},
      {"{\"win\": [{\"wait\": -1}], \"lose\": [{\"wait\": 1}]}", "1:19", "takes seconds"},
      {"{\"win\": [{\"until\": {\"seen\": \"Nun\"}}], \"lose\": [{\"wait\": 1}]}", "1:21", "unknown condition"},
      {"{\"win\": [{\"until\": {\"within\": 2}}], \"lose\": [{\"wait\": 1}]}", "1:20", "say what to wait for"},
      {"{\"win\": [{\"until\": {\"shown\": \"A\", \"within\": 2}}], \"lose\": [{\"wait\": 1}]}", "1:45",
       "belongs to a \"near\" condition"},
      {"{\"win\": [{\"wait\": 1,}], \"lose\": []}", "1:", ""},  // the JSON parser's own message
  };
  for (const Case& c : cases) {
    BotPlan plan;
    // A marker value: a parser that filled the plan before it met the fault would overwrite it,
    // and the last check would fail.
    plan.activity = 7;
    std::string error;
    EXPECT_FALSE(ParseBotPlan("p.json", c.text, plan, error)) << c.text;
    // rfind with position 0 matches at the very start, so the message must begin with file, line
    // and column. The last case gives just "1:" and an empty text, which leaves the column and
    // wording to the JSON parser.
    EXPECT_EQ(error.rfind(std::string("p.json:") + c.where, 0), 0u) << c.text << "\n" << error;
    EXPECT_NE(error.find(c.what), std::string::npos) << c.text << "\n" << error;
    EXPECT_EQ(plan.activity, 7) << "a refused plan leaves the old one alone: " << c.text;
  }
}

TEST(BotPlanTest, EveryLevelHasAPlanFileForItsOwnActivity) {
  // Activities number the levels of both modes in one row, ten to a mode: level 4 of mode 1 is
  // activity 3, and level 1 of mode 2 is activity 10.
  for (int a = 0; a < 20; ++a) {
    const std::string path = std::string(VESPER_SOURCE_DIR) + "/content/levels/" + BotPlanFileName(a);
    BotPlan plan;
    std::string error;
    ASSERT_TRUE(LoadBotPlan(path, plan, error)) << error;
    // Catches a plan copied from another level whose activity number was not changed.
    EXPECT_EQ(plan.activity, a) << path;
    EXPECT_FALSE(plan.win.empty());
    EXPECT_FALSE(plan.lose.empty());
  }
  BotPlan missing;
  std::string error;
  EXPECT_FALSE(LoadBotPlan("/nonexistent/Activity00.plan.json", missing, error));
  EXPECT_NE(error.find("/nonexistent/Activity00.plan.json"), std::string::npos) << error;
}

TEST(BotPlanTest, TheBuiltInPlanFollowsTheTrailIntoTheGoalAndWaitsForTheNun) {
  BotPlan plan = DefaultBotPlan(12);
  ASSERT_EQ(plan.win.size(), 2u);
  EXPECT_EQ(plan.win[0].kind, BotStep::Kind::Trail);
  EXPECT_EQ(plan.win[1].target, "Goal12");
  ASSERT_EQ(plan.lose.size(), 2u);
  // The lose plan first waits on a condition about the Nun, then chases her.
  EXPECT_EQ(plan.lose[0].condition.object, "Nun");
  EXPECT_EQ(plan.lose[1].kind, BotStep::Kind::Chase);
}

// Runs the built executable from the repository root; returns its exit code and output.
int RunVesper(const std::string& args, std::string& output) {
  // The process id keeps test runs going on at the same time from writing to the same file.
  const fs::path out = fs::path(::testing::TempDir()) / ("vesper-bot-" + std::to_string(::getpid()) + ".txt");
  // Both streams go to one file, so callers can look for a message without knowing which stream
  // carried it. The arguments pass through the shell, so callers quote paths themselves.
  const std::string cmd = "cd '" VESPER_SOURCE_DIR "' && '" VESPER_BINARY "' " + args + " >'" + out.string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  output = text.str();
  fs::remove(out);
  // system() returns a wait status, not an exit code. A program ended by a signal gives -1, which
  // matches none of the expected codes.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Code 2 means the run was refused before play; a bot that plays and misses its goal exits with 1,
// as the tests below show.
TEST(BotCommandTest, RefusesABadCommandLineOrPlanWithExitCode2) {
  struct Case {
    std::string args;
    const char* says;
  } cases[] = {
      {"bot --level 1", "--goal win or --goal lose"},
      {"bot --level 11 --goal win", "from 1 to 10"},
      {"bot --level 1 --mode 3 --goal win", "1 or 2"},
      {"bot --level 1 --goal draw", "win or lose"},
      {"bot --level 1 --goal win --dt 0", "--dt"},
      {"bot --level 1 --goal win --plan content/levels/Activity05.plan.json", "the plan of activity 5"},
      {"bot --level 1 --goal win --plan /nonexistent.plan.json", "/nonexistent.plan.json"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RunVesper(c.args, out), 2) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
  }
}

TEST(BotCommandTest, NamesThePlanStepThatSticks) {
  // Level 4 of mode 1 without the brass key: the study door stays shut in front of the walk.
  const fs::path plan = fs::path(::testing::TempDir()) / ("vesper-bot-plan-" + std::to_string(::getpid()) + ".json");
  std::ofstream(plan) << "{\"activity\": 3,\n \"win\": [\n  {\"walk\": \"SpotHallStudy\"},\n"
                         "  {\"walk\": \"Goal03\", \"timeout\": 30}\n ],\n \"lose\": [{\"wait\": 1}]}\n";
  std::string out;
  EXPECT_EQ(RunVesper("bot --level 4 --goal win --plan '" + plan.string() + "'", out), 1) << out;
  fs::remove(plan);
  EXPECT_NE(out.find("win step 2 of 2 (" + plan.string() + ":4: walk Goal03) stuck: no way forward"), std::string::npos)
      << out;
  // A stuck step is reported on its own, and the run still closes with its usual last line, here
  // without an outcome.
  EXPECT_NE(out.find("bot: no outcome after"), std::string::npos) << out;
}

TEST(BotCommandTest, WinsALevelThroughTheInputAndSaysHowLongItTook) {
  std::string out;
  // No plan is named, so the bot must find the one for level 1 of mode 2 by itself: activity 10.
  ASSERT_EQ(RunVesper("bot --level 1 --mode 2 --goal win", out), 0) << out;
  EXPECT_NE(out.find("plan content/levels/Activity10.plan.json"), std::string::npos) << out;
  EXPECT_NE(out.find("bot: win after "), std::string::npos) << out;
  // A lose plan that wins instead (level 2 of mode 1: the shed's key, the back gate, the walk
  // through it): that run fails and says so.
  const fs::path plan = fs::path(::testing::TempDir()) / ("vesper-bot-won-" + std::to_string(::getpid()) + ".json");
  // The win list is not used for this goal, but a plan without win steps is refused, so it holds a
  // token wait. The plan gives no activity number and is accepted without one.
  std::ofstream(plan) << "{\"win\": [{\"wait\": 1}], \"lose\": [\n"
                         "  {\"walk\": [14, 0, -13.4]}, {\"aim\": \"GateKey\"}, {\"tap\": \"InteractionButton\"},\n"
                         "  {\"walk\": [0, 0, 18.2]}, {\"aim\": \"BackGateDoor\"}, {\"tap\": \"InteractionButton\"},\n"
                         "  {\"wait\": 1}, {\"walk\": \"Goal01\"}, {\"wait\": 5}]}\n";
  EXPECT_EQ(RunVesper("bot --level 2 --goal lose --plan '" + plan.string() + "'", out), 1) << out;
  fs::remove(plan);
  EXPECT_NE(out.find("the level was won during lose step "), std::string::npos) << out;
}

}  // namespace
