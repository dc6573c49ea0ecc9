// Typed component look-ups over the world: what they find, in which order, after the scene
// changes under them, whatever way the component classes were registered.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"

using namespace vesper;

namespace {
class Lamp : public Component {
  VESPER_COMPONENT(Lamp, Component)
};
class FlickerLamp : public Lamp {
  VESPER_COMPONENT(FlickerLamp, Lamp)
};
class Clock : public Component {
  VESPER_COMPONENT(Clock, Component)
};
// Registered by hand without its base, as test doubles are: its chain does not name Lamp.
class HandLamp : public Lamp {};
// Never registered: the world knows no type for it.
class LooseLamp : public Lamp {};
// Declares the wrong base: the C++ class is a Lamp, the declared chain says otherwise.
class WrongLamp : public Lamp {
  VESPER_COMPONENT(WrongLamp, Component)
};
void Lamp::Reflect(ComponentType&) {}
void FlickerLamp::Reflect(ComponentType&) {}
void Clock::Reflect(ComponentType&) {}
void WrongLamp::Reflect(ComponentType&) {}

std::vector<Component*> Lamps(const World& w) {
  std::vector<Component*> out;
  for (Lamp* l : w.FindComponents<Lamp>()) out.push_back(l);
  return out;
}

class WorldLookupTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterTypes<FlickerLamp, Clock>();
    Registry::Instance().Register<HandLamp>("HandLamp");
  }
  World w;
};
}  // namespace

TEST_F(WorldLookupTest, TypedLookUpsFindEveryKindOfSubclassInSceneOrderAndFollowEdits) {
  SceneObject& hall = w.CreateObject("Hall");
  Component* flicker = &hall.AddComponent<FlickerLamp>();
  SceneObject& desk = w.CreateObject("Desk", &hall.transform());
  Component* hand = &desk.AddComponent<HandLamp>();
  Clock* clock = &desk.AddComponent<Clock>();
  SceneObject& shed = w.CreateObject("Shed");
  Component* loose = &shed.AddComponent<LooseLamp>();
  SceneObject& porch = w.CreateObject("Porch");
  Component* plain = &porch.AddComponent<Lamp>();

  EXPECT_EQ(Lamps(w), (std::vector<Component*>{flicker, hand, loose, plain}));
  EXPECT_EQ(w.FindComponent<Clock>(), clock);
  EXPECT_EQ(w.FindComponent<FlickerLamp>(), flicker);
  EXPECT_EQ(desk.GetComponent<Lamp>(), hand);
  EXPECT_EQ(shed.GetComponent<Lamp>(), loose);
  EXPECT_EQ(hall.GetComponent<Clock>(), nullptr);
  EXPECT_EQ(shed.GetComponent<FlickerLamp>(), nullptr);
  EXPECT_EQ(Ref<Lamp>(clock->componentId()).Get(), nullptr);

  // Each edit to the order is seen by the next look-up, without a frame in between.
  porch.transform().SetParent(&hall.transform());  // after Desk, under Hall
  EXPECT_EQ(Lamps(w), (std::vector<Component*>{flicker, hand, plain, loose}));
  Component* late = &shed.AddComponent<FlickerLamp>();
  EXPECT_EQ(Lamps(w), (std::vector<Component*>{flicker, hand, plain, loose, late}));
  EXPECT_EQ(w.FindComponent<Lamp>([&](Lamp& l) { return &l.object() == &shed; }), loose);
  w.Destroy(desk);
  w.Destroy(*flicker);
  w.Step(0.01f);
  EXPECT_EQ(Lamps(w), (std::vector<Component*>{plain, loose, late}));
  EXPECT_EQ(w.FindComponent<Clock>(), nullptr);
  EXPECT_EQ(w.ComponentsInOrder().size(), 3u);
}

#if VESPER_THREAD_CHECKS
TEST_F(WorldLookupTest, AWronglyDeclaredBaseStopsTheLookUpThatWouldMissIt) {
  RegisterTypes<WrongLamp>();
  w.CreateObject("Attic").AddComponent<WrongLamp>();
  EXPECT_DEATH(w.FindComponent<Lamp>(), "WrongLamp derives from Lamp");
}
#endif
