// A small world builder for the physics tests: boxes, spheres and bodies placed in one call,
// and a recorder that writes down the trigger and collision hooks it hears.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace vesper::test {

// Builds scenes for the physics tests and records what their hooks report. A test places
// colliders, adds bodies and logs, then steps the world; each hook appends a verb and the other
// object's name to one list, so tests can compare both content and order.
class ContactLog : public Component {
 public:
  std::vector<std::string> events;
  // Holds collision enters alone, so its indexes do not line up with those of `events`, which
  // mixes in trigger entries.
  std::vector<Collision> collisions;
  bool hideSelfOnEnter = false;
  void OnTriggerEnter(Collider& other) override {
    events.push_back("enter " + other.object().name());
    // Hiding comes after the push, so the enter that caused it is still on record.
    if (hideSelfOnEnter) object().SetActive(false);
  }
  void OnTriggerStay(Collider& other) override { events.push_back("stay " + other.object().name()); }
  void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.object().name()); }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("hit " + c.object->name());
    collisions.push_back(c);
  }
  // Matches whole entries: "enter zone" does not count "enter zone2".
  int Count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // Runs once per suite, and derived fixtures inherit it, so the same registration can repeat
  // within one process.
  static void SetUpTestSuite() { Registry::Instance().Register<ContactLog>("ContactLog"); }

  SceneObject& Box(const std::string& name, Vec3 pos, Vec3 size, Transform* parent = nullptr, bool trigger = false) {
    SceneObject& o = world.CreateObject(name, parent);
    // Set after parenting and in world space, so `pos` is not an offset from the parent.
    o.transform().SetPosition(pos);
    auto& c = o.AddComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
  }
  SceneObject& Ball(const std::string& name, Vec3 pos, float radius, Transform* parent = nullptr) {
    SceneObject& o = world.CreateObject(name, parent);
    o.transform().SetPosition(pos);
    o.AddComponent<SphereCollider>().radius = radius;
    return o;
  }
  static RigidBody& Body(SceneObject& o, float mass = 1, bool gravity = true) {
    auto& b = o.AddComponent<RigidBody>();
    b.mass = mass;
    b.useGravity = gravity;
    return b;
  }
  // The top face lies at y = 0: centre -0.5 plus half the height of 1.
  SceneObject& Floor() { return Box("floor", {0, -0.5f, 0}, {40, 1, 40}); }
  void Steps(int n) {
    // Fifty steps make one simulated second.
    for (int i = 0; i < n; ++i) world.Step(0.02f);
  }
  PhysicsWorld& physics() { return world.System<PhysicsWorld>(); }

  World world;
};

}  // namespace vesper::test
