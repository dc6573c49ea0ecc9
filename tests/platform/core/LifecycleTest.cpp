// Lifecycle order, deferred creation, hiding inside a routine, destruction at the end of frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

using namespace vesper;

namespace {
std::vector<std::string>* g_events = nullptr;

class Recorder : public Component {
 public:
  std::string label = "r";
  bool hideSelfOnCreate = false;
  void OnCreate() override {
    g_events->push_back(label + ".create");
    if (hideSelfOnCreate) object().SetActive(false);
  }
  void OnEnable() override { g_events->push_back(label + ".enable"); }
  void OnDisable() override { g_events->push_back(label + ".disable"); }
  void OnFirstFrame() override { g_events->push_back(label + ".first"); }
  void OnFrame() override { g_events->push_back(label + ".frame"); }
  void OnDestroy() override { g_events->push_back(label + ".destroy"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events = &events;
    Registry::Instance().Register<Recorder>("Recorder").Field("label", &Recorder::label);
  }
  void TearDown() override { g_events = nullptr; }
  std::vector<std::string> events;
};
}  // namespace

TEST_F(LifecycleTest, BuildRunsCreateThenEnablePerComponentInDepthFirstOrder) {
  World w;
  w.BeginBuild();
  SceneObject& a = w.CreateObject("a");
  a.AddComponent<Recorder>().label = "a";
  SceneObject& b = w.CreateObject("b", &a.transform());
  b.AddComponent<Recorder>().label = "b";
  SceneObject& hidden = w.CreateObject("h", &a.transform());
  hidden.AddComponent<Recorder>().label = "h";
  hidden.SetActive(false);
  EXPECT_TRUE(events.empty());
  w.EndBuild();
  EXPECT_EQ(events, (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
  events.clear();
  w.Step(1.0f / 60);
  EXPECT_EQ(events, (std::vector<std::string>{"a.first", "b.first", "a.frame", "b.frame"}));
  events.clear();
  hidden.SetActive(true);  // first shown: its creation hook runs now
  EXPECT_EQ(events, (std::vector<std::string>{"h.create", "h.enable"}));
}

TEST_F(LifecycleTest, ObjectHidingItselfOnCreateGetsNoEnableAndCreatesOnlyOnce) {
  World w;
  w.BeginBuild();
  SceneObject& o = w.CreateObject("activity");
  auto& r = o.AddComponent<Recorder>();
  r.label = "x";
  r.hideSelfOnCreate = true;
  w.EndBuild();
  EXPECT_EQ(events, (std::vector<std::string>{"x.create"}));
  EXPECT_FALSE(o.activeInHierarchy());
  r.hideSelfOnCreate = false;
  events.clear();
  o.SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"x.enable"}));
}

TEST_F(LifecycleTest, ObjectsOutsideAnOpenBuildChangeAtOnce) {
  // A prefab spawned at run time may show or switch on objects the scene already has from its
  // creation hooks; only the objects being built wait for the end of the build.
  World w;
  SceneObject& door = w.CreateObject("door");
  door.AddComponent<Recorder>().label = "door";
  door.SetActive(false);
  SceneObject& lamp = w.CreateObject("lamp");
  auto& bulb = lamp.AddComponent<Recorder>();
  bulb.label = "bulb";
  bulb.SetEnabled(false);
  events.clear();

  w.BeginBuild();
  SceneObject& spawned = w.CreateObject("spawned");
  spawned.AddComponent<Recorder>().label = "spawned";
  door.SetActive(true);
  bulb.SetEnabled(true);
  EXPECT_TRUE(door.activeInHierarchy());
  EXPECT_FALSE(spawned.activeInHierarchy());
  w.EndBuild();
  EXPECT_EQ(events, (std::vector<std::string>{"door.enable", "bulb.enable", "spawned.create", "spawned.enable"}));
}

TEST_F(LifecycleTest, DestroyHappensAtEndOfFrameAndHandlesReadNone) {
  World w;
  SceneObject& parent = w.CreateObject("p");
  SceneObject& child = w.CreateObject("c", &parent.transform());
  auto& rc = child.AddComponent<Recorder>();
  rc.label = "c";
  ObjectRef pref = parent.ref();
  Ref<Recorder> cref(&rc);
  events.clear();
  w.Destroy(parent);
  EXPECT_TRUE(pref.IsAlive());  // still there until the frame ends
  w.Step(0.016f);
  EXPECT_FALSE(pref.IsAlive());
  EXPECT_FALSE(cref.IsAlive());
  EXPECT_EQ(cref.Get(), nullptr);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "c.disable");
  EXPECT_EQ(events.back(), "c.destroy");
  // A new object reusing the slot is not mistaken for the old one.
  SceneObject& again = w.CreateObject("again");
  EXPECT_FALSE(pref.IsAlive());
  EXPECT_NE(pref, again.ref());
}

TEST_F(LifecycleTest, AReusedSlotIsNotTheDestroyedObject) {
  World w;
  SceneObject& lone = w.CreateObject("lone");
  auto& rc = lone.AddComponent<Recorder>();
  ObjectRef oldObject = lone.ref();
  Ref<Recorder> oldComponent(&rc);
  const ObjectId oldId = lone.id();
  w.Destroy(lone);
  w.Step(0.016f);
  SceneObject& again = w.CreateObject("again");
  auto& fresh = again.AddComponent<Recorder>();
  // The same slots, a newer generation: the old handles must read none.
  ASSERT_EQ(again.id().index, oldId.index);
  ASSERT_EQ(Ref<Recorder>(&fresh).id().index, oldComponent.id().index);
  EXPECT_FALSE(oldObject.IsAlive());
  EXPECT_EQ(oldObject.Get(), nullptr);
  EXPECT_EQ(oldComponent.Get(), nullptr);
  EXPECT_EQ(w.Get(oldId), nullptr);
}

TEST_F(LifecycleTest, AnAttachedChildLeavesItsAnchorBeforeTheAnchorIsHiddenOrDestroyed) {
  World w;
  SceneObject& home = w.CreateObject("home");
  SceneObject& player = w.CreateObject("player", &home.transform());
  auto& rp = player.AddComponent<Recorder>();
  rp.label = "player";
  SceneObject& level = w.CreateObject("level");
  SceneObject& spot = w.CreateObject("spot", &level.transform());
  level.transform().SetPosition({5, 0, 0});
  spot.transform().SetLocalPosition({0, 0, 2});
  spot.transform().SetEulerAngles({0, 90, 0});

  w.AttachUntilHidden(player, spot);
  EXPECT_EQ(player.transform().parent(), &spot.transform());
  player.transform().SetLocalPosition({0, 0, 0});
  player.transform().SetLocalEulerAngles({0, 0, 0});
  events.clear();

  level.SetActive(false);  // an ancestor of the anchor
  EXPECT_EQ(player.transform().parent(), &home.transform());
  EXPECT_TRUE(player.activeInHierarchy());
  EXPECT_TRUE(events.empty());  // never hidden, not even for a moment
  EXPECT_NEAR(player.transform().position().x, 5, 1e-5);
  EXPECT_NEAR(player.transform().position().z, 2, 1e-5);
  EXPECT_NEAR(player.transform().eulerAngles().y, 90, 1e-3);

  // Attached again, moved on to a second anchor, then the second destroyed: back home, the
  // first parent, not the first anchor.
  level.SetActive(true);
  SceneObject& other = w.CreateObject("other");
  w.AttachUntilHidden(player, spot);
  w.AttachUntilHidden(player, other);
  w.Destroy(other);
  EXPECT_EQ(player.transform().parent(), &home.transform());
  w.Step(0.016f);
  EXPECT_TRUE(player.ref().IsAlive());
  for (const std::string& e : events) EXPECT_TRUE(e == "player.first" || e == "player.frame") << e;

  // Moved away by someone else, the attachment is over: hiding the old anchor leaves it be.
  SceneObject& elsewhere = w.CreateObject("elsewhere");
  w.AttachUntilHidden(player, spot);
  player.transform().SetParent(&elsewhere.transform());
  level.SetActive(false);
  EXPECT_EQ(player.transform().parent(), &elsewhere.transform());
}

namespace {
// Per-step hooks, by label; `onFrame` lets one change the others in the middle of a walk.
class Ticker : public Component {
 public:
  std::string label;
  std::function<void()> onFrame;
  void OnPhysicsStep() override { g_events->push_back(label + ".step"); }
  void OnFrame() override {
    g_events->push_back(label + ".frame");
    if (onFrame) onFrame();
  }
};
// Overrides nothing itself: the hooks it inherits still run.
class InheritedTicker : public Ticker {};
// No per-step hook at all.
class Idle : public Component {};
}  // namespace

// The world keeps lists of only the components whose type has the hook; each walk must still
// come out as a walk over every component in depth-first scene order would.
TEST_F(LifecycleTest, PerStepHooksKeepSceneOrderThroughShowHideEnableMovesAndChangesMidWalk) {
  Registry::Instance().Register<Ticker>("HookTicker");
  World w;
  w.BeginBuild();
  SceneObject& oa = w.CreateObject("a");
  auto& a = oa.AddComponent<Ticker>();
  SceneObject& ob = w.CreateObject("b", &oa.transform());
  auto& b = ob.AddComponent<InheritedTicker>();
  SceneObject& oc = w.CreateObject("c");
  oc.AddComponent<Idle>();
  auto& c = *static_cast<Ticker*>(oc.AddComponent("HookTicker"));  // by name: the type's hooks
  SceneObject& od = w.CreateObject("d");
  auto& d = od.AddComponent<Ticker>();
  w.EndBuild();
  a.label = "a", b.label = "b", c.label = "c", d.label = "d";
  using Events = std::vector<std::string>;
  auto frame = [&] {
    events.clear();
    w.Step(0.02f);  // one physics step per frame
    return events;
  };
  EXPECT_EQ(frame(), (Events{"a.step", "b.step", "c.step", "d.step", "a.frame", "b.frame", "c.frame", "d.frame"}));

  ob.SetActive(false);
  c.SetEnabled(false);
  EXPECT_EQ(frame(), (Events{"a.step", "d.step", "a.frame", "d.frame"}));

  ob.SetActive(true);
  c.SetEnabled(true);
  od.transform().SetParent(&oa.transform());
  od.transform().SetSiblingIndex(0);  // order now a, d, b, c
  EXPECT_EQ(frame(), (Events{"a.step", "d.step", "b.step", "c.step", "a.frame", "d.frame", "b.frame", "c.frame"}));

  // Joining behind the one running is still this walk; leaving ahead of it skips.
  c.SetEnabled(false);
  a.onFrame = [&] {
    b.SetEnabled(false);
    c.SetEnabled(true);
  };
  EXPECT_EQ(frame(), (Events{"a.step", "d.step", "b.step", "a.frame", "d.frame", "c.frame"}));
  // Joining ahead of the one running waits for the next walk.
  a.onFrame = nullptr;
  c.onFrame = [&] { b.SetEnabled(true); };
  EXPECT_EQ(frame(), (Events{"a.step", "d.step", "c.step", "a.frame", "d.frame", "c.frame"}));
  c.onFrame = nullptr;

  // Made during a walk: nothing until the next frame; destroyed: gone after the frame it went in.
  Ticker* e = nullptr;
  a.onFrame = [&] {
    e = &w.CreateObject("e").AddComponent<Ticker>();
    e->label = "e";
    w.Destroy(od);
    a.onFrame = nullptr;
  };
  EXPECT_EQ(frame(), (Events{"a.step", "d.step", "b.step", "c.step", "a.frame", "d.frame", "b.frame", "c.frame"}));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(frame(), (Events{"a.step", "b.step", "c.step", "e.step", "a.frame", "b.frame", "c.frame", "e.frame"}));
}

namespace {
// Leaves something behind under itself while being destroyed.
class LeavesAChild : public Component {
 public:
  void OnDestroy() override { world().CreateObject("leftover", &transform()); }
};
}  // namespace

TEST(DestroyTest, ChildrenMadeByADestroyHookGoWithTheirParent) {
  World w;
  SceneObject& o = w.CreateObject("dying");
  o.AddComponent<LeavesAChild>();
  const size_t before = w.objectCount();
  w.Destroy(o);
  w.Step(1.0f / 60);
  EXPECT_EQ(w.objectCount(), before - 1);
}
