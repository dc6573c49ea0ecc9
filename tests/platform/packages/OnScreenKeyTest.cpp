// On-screen keys: a tap types the key's text for exactly one frame, the frame after the tap; a
// second finger holding a pressed-state button for "Fire2" holds that named button meanwhile,
// which is how a touch screen reaches a digit typed with "Fire2" held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/packages/OnScreenKey.h"
#include "platform/packages/PressedStateButton.h"
#include "tests/platform/ui/UiTestKit.h"

using namespace vesper;
using namespace vesper::testkit;

namespace {

/// Writes down, every frame, the typed text and whether "Fire2" is held, as a reader of both would.
class TypedTextProbe : public Component {
 public:
  struct Sample {
    std::string typed;
    bool fire2;
  };
  std::vector<Sample> samples;
  void OnFrame() override { samples.push_back({Input::inputString(), Input::GetButton("Fire2")}); }
};

struct KeypadFixture {
  UiScene ui;
  TypedTextProbe* probe = nullptr;
  OnScreenKey* three = nullptr;
  PressedStateButton* tens = nullptr;

  KeypadFixture() {
    Registry::Instance().Register<TypedTextProbe>("TypedTextProbe");
    probe = &ui.world.CreateObject("Probe").AddComponent<TypedTextProbe>();
    three = &ui.Panel("Key3", {100, 100}, {60, 60}).AddComponent<OnScreenKey>();
    three->text = "3";
    tens = &ui.Panel("Tens", {300, 100}, {60, 60}).AddComponent<PressedStateButton>();
    tens->inputButton = "Fire2";
    ui.Step();
    probe->samples.clear();
  }
  /// The frames on which something was typed.
  std::vector<TypedTextProbe::Sample> Typed() const {
    std::vector<TypedTextProbe::Sample> out;
    for (const auto& s : probe->samples)
      if (!s.typed.empty()) out.push_back(s);
    return out;
  }
};

TEST(OnScreenKeyTest, ATapTypesItsTextForOneFrame) {
  KeypadFixture f;
  f.ui.Tap({130, 130});
  EXPECT_TRUE(f.Typed().empty()) << "the tap's own frames have typed nothing yet";
  f.ui.Step(3);
  ASSERT_EQ(f.Typed().size(), 1u);
  EXPECT_EQ(f.Typed()[0].typed, "3");
  EXPECT_FALSE(f.Typed()[0].fire2);

  // A tap beside the key, and a key with no text, type nothing.
  f.probe->samples.clear();
  f.ui.Tap({230, 130});
  f.three->text = "";
  f.ui.Tap({130, 130});
  f.ui.Step(3);
  EXPECT_TRUE(f.Typed().empty());
}

TEST(OnScreenKeyTest, ADigitTappedWhileAnotherFingerHoldsFire2ArrivesWithFire2Held) {
  KeypadFixture f;
  Input::FeedTouchDown(7, {330, 130});
  f.ui.Step();
  ASSERT_TRUE(f.tens->Pressed);
  f.ui.Tap({130, 130}, 8);
  f.ui.Step(2);
  ASSERT_EQ(f.Typed().size(), 1u);
  EXPECT_EQ(f.Typed()[0].typed, "3");
  EXPECT_TRUE(f.Typed()[0].fire2);

  // Lifting the holding finger lets "Fire2" go; the next digit comes without it.
  Input::FeedTouchUp(7, {330, 130});
  f.ui.Step(2);
  f.probe->samples.clear();
  f.ui.Tap({130, 130}, 8);
  f.ui.Step(2);
  ASSERT_EQ(f.Typed().size(), 1u);
  EXPECT_FALSE(f.Typed()[0].fire2);
}

}  // namespace
