// Recordings round-trip every kind of event exactly and refuse damaged files by line.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/input/InputRecording.h"

using namespace vesper;

namespace {

// Builds a recording whose values are hard to carry through text: fractions with no exact binary
// form, a negative and a large coordinate, quotes, a backslash and a line break. The damage test
// also relies on its line layout, so adding a setting or an early event shifts the line numbers
// used there.
InputRecording Sample() {
  InputRecording r;
  r.scene = "Game Play";  // a space: names are quoted
  r.seed = 42;
  r.dt = 1.0 / 30;
  r.screenWidth = 800;
  r.screenHeight = 600;
  r.network = false;
  r.prefs = {{"int", "Activity", "7"}, {"string", "Name \"x\"", "a b\nc"}, {"float", "Sens", "0.3"}};
  using K = Input::EventKind;
  // Each entry is a frame followed by the event's kind, finger, position, code, down flag and
  // text. Frames may repeat but must not fall, as Parse refuses a file that steps back.
  r.events = {{0, {K::TouchDown, 3, {1.0f / 3, 200.125f}, 0, true, {}}},
              {0, {K::TouchMove, 3, {-0.0001f, 1e6f}, 0, false, {}}},
              {4, {K::TouchUp, 3, {5, 6}, 0, false, {}}},
              {5, {K::MousePos, 0, {7, 8}, 0, false, {}}},
              {5, {K::MouseButton, 0, {}, 2, true, {}}},
              {6, {K::Text, 0, {}, 0, false, "he said \"hi\"\\"}},
              {6, {K::Key, 0, {}, int(KeyCode::E), true, {}}},
              {7, {K::Key, 0, {}, int(KeyCode::Alpha7), false, {}}},
              {7, {K::Key, 0, {}, int(KeyCode::LeftArrow), true, {}}},
              {8, {K::Button, 0, {}, Input::ButtonCode("Jump"), true, {}}},
              {9, {K::Reset, 0, {}, 0, false, {}}}};
  // Frame times that differ from dt, by frame: frame 3 took 0.021 s and frame 9 took 0.5 s.
  r.steps = {{3, 0.021}, {9, 0.5}};
  r.frames = 10;
  r.hash = "0123456789abcdef";
  return r;
}

}  // namespace

TEST(InputRecording, WritesAndReadsBackEveryKindOfEventExactly) {
  InputRecording a = Sample();
  InputRecording b;
  std::string error;
  ASSERT_TRUE(b.Parse(a.Write(), "r.rec", &error)) << error;
  // Equal text alone would miss a field that Write leaves out, since both sides would lack it. The
  // checks that follow compare the fields themselves.
  EXPECT_EQ(b.Write(), a.Write());
  EXPECT_EQ(b.scene, "Game Play");
  ASSERT_EQ(b.prefs.size(), 3u);
  EXPECT_EQ(b.prefs[1].key, "Name \"x\"");
  EXPECT_EQ(b.prefs[1].value, "a b\nc");
  ASSERT_EQ(b.events.size(), a.events.size());
  for (size_t i = 0; i < a.events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b.events[i].frame, a.events[i].frame);
    EXPECT_EQ(int(b.events[i].event.kind), int(a.events[i].event.kind));
    EXPECT_EQ(b.events[i].event.position, a.events[i].event.position) << "floats are kept bit for bit";
    EXPECT_EQ(b.events[i].event.code, a.events[i].event.code);
    EXPECT_EQ(b.events[i].event.down, a.events[i].event.down);
    EXPECT_EQ(b.events[i].event.text, a.events[i].event.text);
  }
  EXPECT_EQ(b.StepOf(3), 0.021);
  // Frame 4 has no step of its own, so it falls back to the recording's dt, which must survive the
  // trip to the last digit.
  EXPECT_EQ(b.StepOf(4), 1.0 / 30);
  EXPECT_EQ(b.StepOf(9), 0.5);
  // Compared as an optional, so a recorded "offline" is told apart from no recorded network state.
  EXPECT_EQ(b.network, std::optional<bool>(false));
}

TEST(InputRecording, KeyNamesCoverEveryKey) {
  // None is left out because KeyFromName returns it for a name it does not know. A key added
  // before Count is covered here without further edits.
  for (int k = int(KeyCode::None) + 1; k < int(KeyCode::Count); ++k) {
    SCOPED_TRACE(k);
    std::string name = KeyName(KeyCode(k));
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(int(KeyFromName(name)), k);
  }
  EXPECT_EQ(KeyFromName("Enter"), KeyCode::None);
}

TEST(InputRecording, DamagedFilesAreRefusedNamingTheLine) {
  const std::string good = Sample().Write();
  // Copies the good text with one line swapped, counting from 1. It needs the text to end in a
  // line break: each pass looks for the next one and continues just behind it.
  auto replaceLine = [&](int line, const std::string& with) {
    std::string out;
    size_t start = 0;
    for (int n = 1; start < good.size(); ++n) {
      size_t end = good.find('\n', start);
      out += n == line ? with + "\n" : good.substr(start, end - start + 1);
      start = end + 1;
    }
    return out;
  };
  // The sample's lines: 1 header, 2 scene, 3 seed, 4 dt, 5 screen, 6 network, 7-9 prefs,
  // 10.. events and steps, then end and hash.
  const std::string cut = good.substr(0, good.find("end "));
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"", "r.rec:0: empty file"},
      {replaceLine(1, "vesper-recording 2"), "r.rec:1: recording version 2 is not supported"},
      {replaceLine(1, "hello"), "r.rec:1: not a recording"},
      {cut, "r.rec:" + std::to_string(std::count(cut.begin(), cut.end(), '\n') + 1) +
                ": the recording stops without its \"end\" line"},
      {good.substr(0, good.find("hash ")), "without its \"hash\" line"},
      {replaceLine(11, "0 jump 3"), "r.rec:11: unknown event \"jump\""},
      {replaceLine(11, "0 key Enter down"), "r.rec:11: unknown key \"Enter\""},
      {replaceLine(11, "0 touch down 3 1 nan"), "r.rec:11: touch position"},
      {replaceLine(11, "0 touch down 3 1"), "r.rec:11: expected \"FRAME touch"},
      {replaceLine(11, "0 button Fire9 down"), "r.rec:11: unknown input button \"Fire9\""},
      {replaceLine(12, "2 touch move 3 1 2") + "", ""},  // a later frame than the next line is fine...
      {replaceLine(13, "3 touch up 3 5 6"), ""},         // ...and frames may stay put or rise
      {replaceLine(14, "0 mouse 7 8"), "r.rec:14: frame 0 comes after frame 4"},
      {replaceLine(7, "pref bool \"A\" \"1\""), "r.rec:7: unknown setting type \"bool\""},
      {replaceLine(4, "dt 0"), "r.rec:4: \"0\" is not a frame time"},
      {replaceLine(2, "scene \"unterminated"), "r.rec:2: unterminated quote"},
      {good + "1 key E down\n", "after the hash line"},
      {replaceLine(3, "colour red"), "r.rec:3: unknown line \"colour\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    InputRecording r;
    std::string error;
    bool ok = r.Parse(c.text, "r.rec", &error);
    if (c.expected.empty()) {
      EXPECT_TRUE(ok) << error;
    } else {
      EXPECT_FALSE(ok);
      // A substring search, so a case can leave out the parts of the message it does not care
      // about.
      EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
  }
}
