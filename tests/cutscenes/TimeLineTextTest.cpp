// Captions: typed one letter per frame while shown, cleared and restarted by hiding and
// showing, interleaved with a second sentence, and appended after text others write.
#include <gtest/gtest.h>

#include "cutscenes/TimeLineText.h"
#include "platform/ui/Text.h"
#include "tests/gameplay/EventsFixture.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class TimeLineTextTest : public EventsTest {
 protected:
  // The caption object starts hidden, as a cutscene authors it; its label stays shown.
  TimeLineText& Caption(const std::string& sentence) {
    world.BeginBuild();
    label = &world.CreateObject("CaptionText").AddComponent<Text>();
    SceneObject& obj = world.CreateObject("Caption");
    obj.SetActive(false);
    auto& caption = obj.AddComponent<TimeLineText>();
    caption.ShowText = label;
    caption.TimeLineTxt = sentence;
    world.EndBuild();
    return caption;
  }
  /// The label after each of `n` frames.
  std::vector<std::string> Typed(int n, float dt = kDt) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      world.Step(dt);
      out.push_back(label->text);
    }
    return out;
  }
  Text* label = nullptr;
};

// A letter waits 0.01 s, so below 100 frames a second each frame adds one, above it every
// 0.01 s does.
TEST_F(TimeLineTextTest, TypesOneLetterPerFrameOrPerHundredthOfASecond) {
  struct Case {
    float dt;
    std::vector<std::string> afterEachFrame;
  };
  const Case cases[] = {
      {1.f / 30, {"Ru", "Run", "Run!", "Run!"}},
      {1.f / 60, {"Ru", "Run", "Run!", "Run!"}},
      {1.f / 200, {"R", "Ru", "Ru", "Run", "Run", "Run!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    TimeLineText& caption = Caption("Run!");
    label->text = "old line";
    caption.object().SetActive(true);
    EXPECT_EQ(label->text, "R");  // cleared, and the first letter goes in at once
    EXPECT_EQ(Typed(int(c.afterEachFrame.size()), c.dt), c.afterEachFrame);
    world.ClearScene();
  }
}

TEST_F(TimeLineTextTest, HidingClearsAndShowingStartsOver) {
  TimeLineText& caption = Caption("Hide now");
  caption.object().SetActive(true);
  Typed(3);
  EXPECT_EQ(label->text, "Hide");
  caption.object().SetActive(false);
  EXPECT_EQ(label->text, "");
  EXPECT_EQ(Typed(3), (std::vector<std::string>{"", "", ""}));  // the typing ended with the hide
  caption.object().SetActive(true);
  EXPECT_EQ(label->text, "H");
  EXPECT_EQ(Typed(2), (std::vector<std::string>{"Hi", "Hid"}));
}

TEST_F(TimeLineTextTest, SecondSentenceClearsThenBothTypeInTurn) {
  TimeLineText& caption = Caption("abc");
  caption.object().SetActive(true);
  Typed(1);
  EXPECT_EQ(label->text, "ab");
  caption.ShowTimeLineText("XYZ");
  EXPECT_EQ(label->text, "X");
  // The enable-time typing still has "c" to go; the new one "YZ".
  EXPECT_EQ(Typed(3), (std::vector<std::string>{"XcY", "XcYZ", "XcYZ"}));
}

TEST_F(TimeLineTextTest, OtherTextStaysAndLettersAreNeverSplit) {
  TimeLineText& caption = Caption("Où?");  // "ù" is two bytes
  caption.object().SetActive(true);
  EXPECT_EQ(Typed(1), std::vector<std::string>{"Où"});
  label->text += " [sound]";
  EXPECT_EQ(Typed(1), std::vector<std::string>{"Où [sound]?"});

  caption.ShowTimeLineText("");
  EXPECT_EQ(label->text, "");
  EXPECT_EQ(Typed(2), (std::vector<std::string>{"", ""}));
}

TEST_F(TimeLineTextTest, MissingLabelIsReported) {
  TimeLineText& caption = Caption("nobody reads this");
  caption.ShowText = {};
  caption.object().SetActive(true);
  Typed(2);
  EXPECT_TRUE(Logged("TimeLineText \"Caption\": \"ShowText\" is not set"));
}

}  // namespace
