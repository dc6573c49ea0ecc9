// The level screen's lock display for both modes: levels open up to the saved index, the video
// button on the first locked level only, nothing past the tenth touched; and damaged saved
// values shown as the nearest sensible state, named once, never rewritten.
#include <string>
#include <vector>

#include "menus/LevelSelection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "tests/menus/MenusFixture.h"

using namespace vesper;
using vesper::test::MenusTest;

namespace {

class LevelSelectionTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    SceneObject& screen = ui.world.CreateObject("LevelSelection");
    sel = &screen.AddComponent<LevelSelection>();
    sel->SetEnabled(false);  // its first frame would run the display before a test sets the store
    sel->loading = Hidden("Loading");
    sel->sliderBar = &ui.world.CreateObject("Bar").AddComponent<Slider>();
    sel->popuPanel = Hidden("Popup");
    for (int m = 0; m < 2; ++m) {
      SceneObject& page = ui.world.CreateObject("Mode" + std::to_string(m + 1) + "Page");
      (m == 0 ? sel->Mode1Parent : sel->Mode2Parent) = page.ref();
      SceneObject& levels = ui.world.CreateObject("Levels", &page.transform());
      (m == 0 ? sel->Mode1 : sel->Mode2) = levels.ref();
      for (int i = 0; i < LevelSelection::kLevels; ++i) {
        SceneObject& level = ui.world.CreateObject("Level" + std::to_string(i + 1), &levels.transform());
        level.AddComponent<Button>().interactable(false);  // authored locked
        SceneObject& video = ui.world.CreateObject("VideoButton", &level.transform());
        video.SetActive(false);  // authored hidden, as on the screen
        (m == 0 ? sel->VideoBtn : sel->VideoBtn1).push_back(video.ref());
      }
    }
  }
  ObjectRef Hidden(const std::string& name) {
    SceneObject& o = ui.world.CreateObject(name);
    o.SetActive(false);
    return o.ref();
  }
  // Levels open, and the index of the one video button shown (-1 for none), on a mode's page.
  int OpenCount(int mode) const {
    Transform& levels = (mode == 0 ? sel->Mode1 : sel->Mode2)->transform();
    int n = 0;
    for (int i = 0; i < levels.childCount(); ++i)
      n += levels.GetChild(i)->object().GetComponent<Button>()->interactable();
    return n;
  }
  int ShownVideo(int mode) const {
    const auto& videos = mode == 0 ? sel->VideoBtn : sel->VideoBtn1;
    int shown = -1;
    for (int i = 0; i < int(videos.size()); ++i)
      if (videos[i]->activeSelf()) {
        EXPECT_EQ(shown, -1) << "a second video button shown";
        shown = i;
      }
    return shown;
  }

  LevelSelection* sel = nullptr;
};

TEST_F(LevelSelectionTest, EachModeOpensUpToItsIndexWithTheVideoButtonOnTheFirstLockedLevel) {
  struct {
    int mode, unlocked, open, video;
  } cases[] = {
      {0, 0, 1, 1}, {0, 8, 9, 9}, {0, 9, 10, -1}, {0, 14, 10, -1},
      {1, 0, 1, 1}, {1, 8, 9, 9}, {1, 9, 10, -1}, {1, 14, 10, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", unlocked " + std::to_string(c.unlocked));
    SetUp();  // a fresh screen: buttons are only ever switched on
    store.SetInt("Mode", c.mode);
    store.SetInt(c.mode == 0 ? "UnlockedLevel01" : "UnlockedLevel02", c.unlocked);
    sel->unlocklevelCheck();
    EXPECT_EQ(sel->Mode1Parent->activeSelf(), c.mode == 0);
    EXPECT_EQ(sel->Mode2Parent->activeSelf(), c.mode == 1);
    EXPECT_EQ(OpenCount(c.mode), c.open);
    EXPECT_EQ(ShownVideo(c.mode), c.video);
    EXPECT_EQ(OpenCount(1 - c.mode), 0);  // the other mode's page is left as authored
    EXPECT_EQ(LogCount("Mode PRef is " + std::to_string(c.mode)), 1);
    EXPECT_EQ(LogCount("saved"), 0);  // past 9 is "all open", not damage
  }
}

TEST_F(LevelSelectionTest, DamagedSavedValuesShowTheNearestSensibleStateNamedOnce) {
  struct {
    const char* what;
    void (*write)(SettingsStore&);
    int open;
    const char* named;
  } cases[] = {
      {"negative", [](SettingsStore& s) { s.SetInt("UnlockedLevel01", -4); }, 1,
       "saved \"UnlockedLevel01\" -4 is outside 0..9; showing unlock index 0"},
      {"text", [](SettingsStore& s) { s.SetString("UnlockedLevel01", "ten"); }, 1,
       "saved \"UnlockedLevel01\" is text (\"ten\"), not a number; showing unlock index 0"},
      {"fraction", [](SettingsStore& s) { s.SetFloat("UnlockedLevel01", 3.5f); }, 4,
       "saved \"UnlockedLevel01\" 3.5 is not a whole number; showing unlock index 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.write(store);
    sel->unlocklevelCheck();
    sel->unlocklevelCheck();  // a second refresh names nothing again
    EXPECT_EQ(OpenCount(0), c.open);
    EXPECT_EQ(LogCount(c.named), 1);
    EXPECT_EQ(LogCount("saved \""), 1);
  }
  // Nothing was rewritten by showing it.
  EXPECT_FLOAT_EQ(store.GetFloat("UnlockedLevel01"), 3.5f);

  // A mode that is neither: both pages as authored, one line, and Yes unlocks nothing.
  SetUp();
  store.SetInt("Mode", 2);
  store.SetInt("UnlockedLevel01", 3);
  sel->unlocklevelCheck();
  sel->Yes();
  EXPECT_EQ(OpenCount(0) + OpenCount(1), 0);
  EXPECT_EQ(ShownVideo(0), -1);
  EXPECT_EQ(LogCount("saved \"Mode\" 2 is neither 0 nor 1"), 1);
  EXPECT_EQ(store.GetInt("Mode"), 2);
  EXPECT_EQ(store.GetInt("UnlockedLevel01"), 3);
}

}  // namespace
