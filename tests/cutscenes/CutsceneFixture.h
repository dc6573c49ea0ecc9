// A gameplay world with a cutscene manager wired as the GamePlay scene wires it: its own
// timeline player, a cutscene camera, thirteen content objects, a player body, a skip button,
// and one object in each view list plus one in both. Timelines are made in code and put in the
// asset cache under "test/cutN.timeline.json".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cutscenes/TimelineEvents.h"
#include "cutscenes/TimelineManager.h"
#include "platform/anim/TimelineAsset.h"
#include "platform/anim/TimelinePlayer.h"
#include "platform/core/Asset.h"
#include "tests/gameplay/EventsFixture.h"

namespace vesper::test {

class CutsceneTest : public EventsTest {
 protected:
  static constexpr int kContentObjects = 13;

  void SetUp() override {
    EventsTest::SetUp();
    world.BeginBuild();
    SceneObject& root = world.CreateObject("TimelineManager");
    manager = &root.AddComponent<TimelineManager>();
    director = &root.AddComponent<TimelinePlayer>();
    director->playOnAwake = false;
    manager->playableDirector = director;
    manager->CutsceneCamera = &world.CreateObject("CutsceneCamera", &root.transform()).AddComponent<Camera>();
    SceneObject& all = world.CreateObject("Cutscenes", &root.transform());
    for (int i = 0; i < kContentObjects; ++i)
      content.push_back(&world.CreateObject("Cutscene" + std::to_string(i), &all.transform()));
    manager->AllCutscenesAssets = all.ref();
    SceneObject& player = world.CreateObject("Player");
    manager->Player = &player.AddComponent<RigidBody>();
    skip = &world.CreateObject("SkipCutsceneButton").AddComponent<Button>();
    manager->SkipButton = skip;
    controls = &world.CreateObject("Controls");
    caption = &world.CreateObject("CaptionText");
    both = &world.CreateObject("Both");
    manager->CutscenesHideObjects = {controls->ref(), both->ref()};
    manager->CutscenesShowObject = {skip->object().ref(), caption->ref(), both->ref()};
    world.EndBuild();
  }

  /// A timeline of `duration` seconds with one event track on the Probe object that calls
  /// Probe.Hit(text) at each (time, text) of `marks`.
  Asset<TimelineAsset> MakeTimeline(const std::string& name, double duration,
                                    const std::vector<std::pair<double, std::string>>& marks = {}) {
    std::string events;
    for (const auto& [t, text] : marks)
      events += std::string(events.empty() ? "" : ",") + "{\"time\": " + std::to_string(t) +
                ", \"op\": \"Hit\", \"component\": \"Probe\", \"arg\": \"" + text + "\"}";
    std::string text = "{\"duration\": " + std::to_string(duration) +
                       ", \"tracks\": [{\"name\": \"Probe\", \"type\": \"event\", \"events\": [" + events + "]}]}";
    std::string path = "test/" + name + ".timeline.json", error;
    auto asset = TimelineAsset::FromJson(path, text, error);
    EXPECT_TRUE(asset) << error;
    AssetCache::Put(path, asset);
    return Asset<TimelineAsset>(path);
  }
  /// A player of its own on `name`, bound so its events reach the Probe.
  TimelinePlayer& OtherPlayer(const std::string& name) {
    auto& p = world.CreateObject(name).AddComponent<TimelinePlayer>();
    p.playOnAwake = false;
    p.SetBinding("Probe", probeObj->ref());
    return p;
  }
  /// Gives the manager `n` timelines "cut0".."cut<n-1>" of 2 s each.
  void Timelines(int n) {
    director->SetBinding("Probe", probeObj->ref());
    manager->Custscens.clear();
    for (int i = 0; i < n; ++i) manager->Custscens.push_back(MakeTimeline("cut" + std::to_string(i), 2));
  }
  std::vector<int> ShownContent() const {
    std::vector<int> out;
    for (int i = 0; i < kContentObjects; ++i)
      if (content[size_t(i)]->activeSelf()) out.push_back(i);
    return out;
  }

  TimelineManager* manager = nullptr;
  TimelinePlayer* director = nullptr;
  Button* skip = nullptr;
  SceneObject *controls = nullptr, *caption = nullptr, *both = nullptr;
  std::vector<SceneObject*> content;
};

}  // namespace vesper::test
