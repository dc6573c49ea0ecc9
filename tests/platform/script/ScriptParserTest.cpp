// Splitting lines into words, and the script errors that stop a run before it starts.
#include <gtest/gtest.h>

#include "ScriptFixture.h"

using namespace vesper;

// Pins down the text side of playtest scripts: cutting one line into words, then turning a whole
// text into commands or one error message. Tokenize fills a list of words and a parallel list of
// quote flags, and Parse's errors depend on that difference, since a quoted "=" is not taken as
// the operator. Tables of cases drive the first two tests, and the last two look at the commands a
// good script yields and at verbs added through ScriptVerbs::Register.
TEST(ScriptTokenizerTest, QuotesCommentsAndEscapes) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
    std::vector<bool> quoted;
  };
  // A # starts a comment only at the beginning of a word outside quotes: "frames 2 # settle first"
  // gives two words, while @Probe#1 stays whole and the quoted "a # not a comment" is kept as one
  // flagged word.
  const std::vector<Case> cases = {
      {"  wait   1.5\t", {"wait", "1.5"}, {false, false}},
      {"# whole line", {}, {}},
      {"frames 2 # settle first", {"frames", "2"}, {false, false}},
      {"expect log \"a # not a comment\"", {"expect", "log", "a # not a comment"}, {false, false, true}},
      {"call @Probe#1 Probe.Bump", {"call", "@Probe#1", "Probe.Bump"}, {false, false, false}},
      {R"(prefs sets K "say \"hi\" \\ there")",
       {"prefs", "sets", "K", R"(say "hi" \ there)"},
       {false, false, false, true}},
      {"prefs sets K \"\"", {"prefs", "sets", "K", ""}, {false, false, false, true}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    std::vector<bool> quoted;
    std::string error;
    ASSERT_TRUE(PlaytestScript::Tokenize(c.line, words, quoted, error)) << c.line;
    EXPECT_EQ(words, c.words) << c.line;
    EXPECT_EQ(quoted, c.quoted) << c.line;
  }
}

TEST(ScriptParserTest, BadScriptsNameFileAndLine) {
  scripttest::RegisterTestTypes();
  struct Case {
    std::string text;
    // Entries that begin with t.vps:N: pin the line number as well; the others check just the
    // wording.
    std::string error;  // expected prefix-free substring of the message
  };
  const std::vector<Case> cases = {
      {"jump 3", "t.vps:1: unknown verb \"jump\""},
      {"# intro\n\nwait 1\nfly", "t.vps:4: unknown verb \"fly\""},
      {"prefs frob K 1", "t.vps:1: unknown verb \"prefs frob\""},
      {"expect colour X", "t.vps:1: unknown expectation \"expect colour\""},
      {"expect", "t.vps:1: expect what?"},
      {"wait", "t.vps:1: wrong number of arguments (0); usage: wait SECONDS"},
      {"wait 1 2", "t.vps:1: wrong number of arguments (2)"},
      {"load", "usage: load SCENE"},
      {"call A B.C D E", "wrong number of arguments (4)"},
      {"expect text Label \"unterminated", "t.vps:1: unterminated quote"},
      {"wait 1\r\nexpect pref Mode 3\r\n", "t.vps:2: expected \"=\" before the value"},
      {"expect timescale 1", "expected \"=\""},
      {"expect field Probe.count \"=\" 1", "expected \"=\""},
      {"wait soon", "seconds \"soon\" is not a number of seconds"},
      {"wait -1", "is not a number of seconds"},
      {"frames 1.5", "frame count \"1.5\" is not a whole number"},
      {"prefs set Mode two", "value \"two\" is not an integer"},
      {"prefs set Mode 1.5", "is not an integer"},
      {"prefs setf Level high", "value \"high\" is not a number"},
      {"network maybe", "expected on or off, found \"maybe\""},
      {"app sleep", "expected background or foreground"},
      {"call Bump", "expected COMPONENT.OPERATION, found \"Bump\""},
      {"expect field count = 1", "expected COMPONENT.FIELD"},
      {"expect timescale = fast", "time scale \"fast\" is not a number"},
  };
  for (const Case& c : cases) {
    PlaytestScript script;
    std::string error;
    EXPECT_FALSE(script.Parse(c.text, "t.vps", &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n  gave: " << error;
    // A failed parse leaves no commands behind, even when earlier lines were good, as with "wait
    // 1" ahead of fly.
    EXPECT_TRUE(script.commands().empty());
  }
}

TEST(ScriptParserTest, GoodScriptKeepsLinesArgumentsAndFirstScene) {
  scripttest::RegisterTestTypes();
  PlaytestScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("# start\nprefs set Mode 2\n\nload \"Main Menu\"\ncall Door Probe.Bump\nload GamePlay\n",
                           "s.vps", &error))
      << error;
  // Six lines give four commands, because the comment and the blank line add none.
  ASSERT_EQ(script.commands().size(), 4u);
  // Both words of a two-word verb go into its name, so args starts at Mode.
  EXPECT_EQ(script.commands()[0].verb->name, "prefs set");
  EXPECT_EQ(script.commands()[0].args, (std::vector<std::string>{"Mode", "2"}));
  EXPECT_EQ(script.commands()[1].line, 4);
  EXPECT_EQ(script.commands()[1].quoted, std::vector<bool>{true});
  EXPECT_EQ(script.commands()[2].args, (std::vector<std::string>{"Door", "Probe.Bump"}));
  // The first load wins; the later load GamePlay does not replace it.
  EXPECT_EQ(script.FirstScene(), "Main Menu");
}

TEST(ScriptParserTest, RegisteredVerbsAreParsedWithTheirArgumentLimits) {
  // After the name and usage text come the least and greatest argument counts. A greatest count of
  // -1 sets no upper limit, so expect glow accepts four names below, while tap with none fails and
  // shows its usage text.
  ScriptVerbs::Register(
      {"tap", "tap OBJECT", 1, 1,
       [](ScriptContext&, const std::vector<std::string>&, std::string&, std::string&) { return true; }});
  ScriptVerbs::Register(
      {"expect glow", "expect glow OBJECT...", 1, -1,
       [](ScriptContext&, const std::vector<std::string>&, std::string&, std::string&) { return true; }});
  PlaytestScript script;
  std::string error;
  EXPECT_TRUE(script.Parse("tap Button\nexpect glow A B C D", "t.vps", &error)) << error;
  EXPECT_FALSE(script.Parse("tap", "t.vps", &error));
  EXPECT_NE(error.find("usage: tap OBJECT"), std::string::npos) << error;
}
