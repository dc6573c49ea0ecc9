// Saved progress accessors: defaults on a fresh install, the accumulating cash setter, the
// shared "Activity" key, and the instance registration across scene loads.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"
#include "progress/PlayerPrefsManager.h"
#include "progress/SaveManager.h"

using namespace vesper;

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { SettingsStore::Instance().OpenInMemory(); }
};

TEST_F(ProgressTest, FreshInstallReadsZeroEverywhere) {
  EXPECT_EQ(PlayerPrefsManager::ModePref(), 0);
  EXPECT_EQ(PlayerPrefsManager::UnlockedLevels_01(), 0);
  EXPECT_EQ(PlayerPrefsManager::UnlockedLevels_02(), 0);
  EXPECT_EQ(PlayerPrefsManager::CurrentActivity(), 0);
  EXPECT_EQ(PlayerPrefsManager::CurrentLevel_01(), 0);
  EXPECT_EQ(PlayerPrefsManager::CurrentLevel_02(), 0);
  EXPECT_FALSE(SettingsStore::Instance().HasKey("Mode"));  // reading writes nothing
}

TEST_F(ProgressTest, EachAccessorReadsAndWritesItsOwnKey) {
  struct Row {
    const char* key;
    int (*get)();
    void (*set)(int);
  };
  const Row rows[] = {
      {"Mode", &PlayerPrefsManager::ModePref, &PlayerPrefsManager::ModePref},
      {"UnlockedLevel01", &PlayerPrefsManager::UnlockedLevels_01, &PlayerPrefsManager::UnlockedLevels_01},
      {"UnlockedLevel02", &PlayerPrefsManager::UnlockedLevels_02, &PlayerPrefsManager::UnlockedLevels_02},
      {"Activity", &PlayerPrefsManager::CurrentActivity, &PlayerPrefsManager::CurrentActivity},
      {"CurrentLevel01", &PlayerPrefsManager::CurrentLevel_01, &PlayerPrefsManager::CurrentLevel_01},
      {"CurrentLevel02", &PlayerPrefsManager::CurrentLevel_02, &PlayerPrefsManager::CurrentLevel_02},
  };
  auto& store = SettingsStore::Instance();
  int value = 100;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    r.set(++value);  // a distinct value per key shows a setter writing its neighbour's key
    EXPECT_EQ(store.GetInt(r.key), value);
    store.SetInt(r.key, -value);  // written elsewhere, seen at once: nothing is cached
    EXPECT_EQ(r.get(), -value);
  }
}

TEST_F(ProgressTest, CashAccumulatesAndActivityIsOneKey) {
  World w;
  auto& save = w.CreateObject("save").AddComponent<SaveManager>();
  save.Cash(5);
  save.Cash(5);
  EXPECT_EQ(SettingsStore::Instance().GetInt("Cash"), 10);
  PlayerPrefsManager::CurrentActivity(13);
  EXPECT_EQ(save.Activity(), 13);
  EXPECT_EQ(SettingsStore::Instance().GetInt("CurrentActivity"), 0);  // an unrelated key
}

TEST_F(ProgressTest, InstanceRegistersOnceAndEachSceneRegistersItsOwn) {
  World w;
  auto& first = w.CreateObject("a").AddComponent<SaveManager>();
  auto& second = w.CreateObject("b").AddComponent<SaveManager>();
  EXPECT_EQ(SaveManager::Instance(), &first);
  (void)second;
  w.ClearScene();  // the scene goes: its instance counts as absent
  EXPECT_EQ(SaveManager::Instance(), nullptr);
  auto& next = w.CreateObject("c").AddComponent<SaveManager>();
  EXPECT_EQ(SaveManager::Instance(), &next);
}
