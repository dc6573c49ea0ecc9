// Engine systems: installed once when a world is made, walked in SystemOrder whatever the order
// their declarations ran in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"

using namespace vesper;

namespace {
// Calls per system, in the order they happened; null outside the tests below, since every world
// of this binary holds these systems.
std::vector<std::string>* g_calls = nullptr;
int g_made = 0;

void Note(const char* what) {
  if (g_calls) g_calls->push_back(what);
}

// Declared first, placed last.
struct LastSystem : EngineSystem {
  static const size_t kSystemIndex;
  explicit LastSystem(World&) { ++g_made; }
  void OnFrameStart() override { Note("last.start"); }
  void OnLateFrame() override { Note("last.late"); }
  void OnEndOfFrame() override { Note("last.end"); }
};
// Declared second, placed first.
struct FirstSystem : EngineSystem {
  static const size_t kSystemIndex;
  explicit FirstSystem(World&) { ++g_made; }
  void OnFrameStart() override { Note("first.start"); }
  void OnLateFrame() override { Note("first.late"); }
  void OnEndOfFrame() override { Note("first.end"); }
};
VESPER_ENGINE_SYSTEM(LastSystem, SystemOrder::Scenes);
VESPER_ENGINE_SYSTEM(FirstSystem, SystemOrder::Input);
}  // namespace

TEST(EngineSystemTest, EveryWorldInstallsEachSystemOnceAndWalksThemInSystemOrder) {
  std::vector<std::string> calls;
  g_made = 0;
  World world;
  EXPECT_EQ(g_made, 2) << "both installed when the world was made, before anyone asked";
  FirstSystem* first = &world.System<FirstSystem>();
  g_calls = &calls;
  world.Step(1.f / 60);
  world.Step(1.f / 60);
  g_calls = nullptr;
  EXPECT_EQ(&world.System<FirstSystem>(), first);
  EXPECT_EQ(g_made, 2);
  const std::vector<std::string> frame{"first.start", "last.start", "first.late", "last.late", "first.end", "last.end"};
  std::vector<std::string> twice = frame;
  twice.insert(twice.end(), frame.begin(), frame.end());
  EXPECT_EQ(calls, twice);
  {
    World other;
    EXPECT_EQ(g_made, 4) << "each world has its own";
    EXPECT_NE(&other.System<FirstSystem>(), first);
  }
}
