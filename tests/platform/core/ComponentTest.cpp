// Component::Require: the one check and message for a reference a component needs.
#include <gtest/gtest.h>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace vesper;

namespace {
// Exercises Require with an object reference, a component reference, a plain bool and an asset,
// first unset, then set, then pointing at something destroyed. Needy only supplies the fields; the
// messages are read back from the shared log, which the test clears first.
class Needy : public Component {
  VESPER_COMPONENT(Needy, Component)

 public:
  ObjectRef target;
  Ref<Needy> peer;
  bool armed = false;
};
void Needy::Reflect(ComponentType& t) { t.Field("target", &Needy::target).Field("peer", &Needy::peer); }

int Count(const std::string& text) {
  int n = 0;
  // Compares whole lines, so a message with extra text does not count.
  for (const LogLine& l : Log::Lines()) n += l.text == text;
  return n;
}
}  // namespace

TEST(ComponentTest, RequireNamesEachUnsetFieldOncePerComponent) {
  RegisterTypes<Needy>();
  Log::SetStderr(false);
  Log::Clear();
  World w;
  SceneObject& room = w.CreateObject("Room");
  SceneObject& a = w.CreateObject("Lamp", &room.transform());
  Needy& n = a.AddComponent<Needy>();
  Needy& other = w.CreateObject("Other").AddComponent<Needy>();
  // Three rounds must leave one message each. "target" is unset on both components and is reported
  // for both, so the limit is per component and field.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(n.Require(n.target, "target"));
    EXPECT_FALSE(n.Require(n.peer, "peer"));
    EXPECT_FALSE(n.Require(n.armed, "armed"));
    EXPECT_FALSE(other.Require(other.target, "target"));
  }
  EXPECT_EQ(Count("Needy \"Room/Lamp\": \"target\" is not set"), 1);
  EXPECT_EQ(Count("Needy \"Room/Lamp\": \"peer\" is not set"), 1);
  EXPECT_EQ(Count("Needy \"Room/Lamp\": \"armed\" is not set"), 1);
  EXPECT_EQ(Count("Needy \"Other\": \"target\" is not set"), 1);

  n.target = other.object().ref();
  n.peer = Ref<Needy>(&other);
  EXPECT_TRUE(n.Require(n.target, "target"));
  EXPECT_TRUE(n.Require(n.peer, "peer"));
  // A reference to something destroyed is as good as unset: using it would fail the same way.
  w.Destroy(other.object());
  // Destruction takes effect at the end of the frame, so the references only go dead after this
  // step.
  w.Step(0.01f);
  EXPECT_FALSE(n.Require(n.target, "target"));
  EXPECT_FALSE(n.Require(n.peer, "peer"));

  Asset<int> none;
  EXPECT_FALSE(n.Require(none, "icon"));
  EXPECT_EQ(Count("Needy \"Room/Lamp\": \"icon\" is not set"), 1);
}
