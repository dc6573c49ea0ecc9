// The once-per-installation task.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "EventsFixture.h"
#include "gameplay/OneTimeTask.h"

using namespace vesper;
using namespace vesper::test;

namespace {

using OneTimeTaskTest = EventsTest;

TEST_F(OneTimeTaskTest, OneTimeTaskRunsOncePerInstallation) {
  // A store on disk, so that the closing part below is a real restart.
  const std::string dir = ::testing::TempDir() + "vesper-onetask-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(SettingsStore::Instance().Open(dir));

  SceneObject& o = world.CreateObject("Tasks");
  auto& empty = o.AddComponent<OneTimeTask>();
  auto& first = o.AddComponent<OneTimeTask>();
  auto& second = o.AddComponent<OneTimeTask>();
  first.OneTask.AddPersistentCall(Hit("first"));
  second.OneTask.AddPersistentCall(Hit("second"));

  empty.MyFunc();
  EXPECT_FALSE(SettingsStore::Instance().HasKey("OneTask"));
  first.MyFunc();
  second.MyFunc();
  first.MyFunc();
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  EXPECT_EQ(SettingsStore::Instance().GetInt("OneTask"), 1);

  // The flag is saved, not kept on the component: after the store is closed and opened again,
  // as on the next start of the game, a new task stays closed.
  SettingsStore::Instance().Close();
  ASSERT_TRUE(SettingsStore::Instance().Open(dir));
  World later;
  auto& again = later.CreateObject("Tasks").AddComponent<OneTimeTask>();
  again.OneTask.AddPersistentCall(Hit("later"));
  again.MyFunc();
  EXPECT_EQ(calls, std::vector<std::string>{"first"});

  SettingsStore::Instance().OpenInMemory();
  std::filesystem::remove_all(dir);
}

}  // namespace
