// The small zones: the environment switch, the second-mode checker, the self-hiding volume, the
// pick volume, the companion's destination.
#include "enemy/Companion.h"
#include "enemy/ENV_Active.h"
#include "enemy/ToCheckObject.h"
#include "enemy/TriggerChecker.h"
#include "enemy/collision.h"
#include "gameplay/ConditionalTriggerEvents.h"
#include "tests/enemy/ZonesFixture.h"

namespace vesper::test {
namespace {

// Tries several small trigger components, mostly by placing the player or a ball in a 2 m box and
// reading what changed. Walk puts the player at a point and lets two frames pass, and Away takes
// him out of the boxes so the next Walk is a fresh entry. The last test needs no box: it calls the
// companion directly and reads its agent's destination.
class ZoneTest : public ZonesTest {
 protected:
  void Walk(Vec3 p) {
    PlacePlayer(p);
    Frames(2);
  }
  // The boxes here reach only from z -1 to 1, so z -15 is outside them all.
  void Away() { Walk({0, 0, -15}); }
};

TEST_F(ZoneTest, EnvironmentSwitchShowsItsPieceAndHidesTheOthers) {
  SceneObject& outer = world.CreateObject("Outer");
  SceneObject& inner = world.CreateObject("Inner");
  SceneObject& lower = world.CreateObject("Lower");
  struct Case {
    ENV_Active::EnvType env;
    bool o, i, l;
  };
  const Case cases[] = {{ENV_Active::EnvType::outer, true, false, false},
                        {ENV_Active::EnvType::inner, false, true, false},
                        {ENV_Active::EnvType::lower, false, false, true}};
  // Zones stay in the world after their row, so each is set 5 further along x: 0, 5, 10, then 15
  // for the odd one. The boxes are 2 wide, so the player never touches two at once.
  float x = 0;
  for (const Case& c : cases) {
    SceneObject& v = Volume("Zone", {x, 0, 0});
    auto& zone = v.AddComponent<ENV_Active>();
    zone.env = c.env;
    zone.outer = outer.ref();
    zone.inner = inner.ref();
    zone.lower = lower.ref();
    Walk({x, 0, 0});
    EXPECT_EQ(outer.activeSelf(), c.o);
    EXPECT_EQ(inner.activeSelf(), c.i);
    EXPECT_EQ(lower.activeSelf(), c.l);
    Away();  // leaving changes nothing
    EXPECT_EQ(inner.activeSelf(), c.i);
    x += 5;
  }
  // A value outside the three names does nothing.
  SceneObject& v = Volume("Odd", {x, 0, 0});
  auto& odd = v.AddComponent<ENV_Active>();
  // The last row left only `lower` shown, and that must still hold after he walks into this zone.
  odd.env = ENV_Active::EnvType(7);
  odd.outer = outer.ref();
  odd.inner = inner.ref();
  odd.lower = lower.ref();
  Walk({x, 0, 0});
  EXPECT_TRUE(lower.activeSelf());
  EXPECT_FALSE(outer.activeSelf());
}

TEST_F(ZoneTest, TriggerCheckerFiresInTheSecondModeWithGuidanceForAnyBody) {
  SceneObject& v = Volume("Checker", {0, 0, 0});
  auto& events = v.AddComponent<ConditionalTriggerEvents>();
  int fired = 0;
  events.OnTriggerEvent.AddListener([&] { ++fired; });
  v.AddComponent<TriggerChecker>().checkEvent = &events;
  struct Case {
    int mode;
    bool guidance;
    int fires;
  };
  // Fires only when the mode is 1 and TaskCompleted is set; each of the first two rows has just
  // one of these. The last row leaves both in place, and the ball below relies on that.
  for (Case c : {Case{0, true, 0}, Case{1, false, 0}, Case{1, true, 1}}) {
    PlayerPrefsManager::ModePref(c.mode);
    gm->TaskCompleted = c.guidance;
    fired = 0;
    Walk({0, 0, 0});
    // Leaving must not fire either: the third row expects exactly 1 after a full visit.
    Away();
    EXPECT_EQ(fired, c.fires) << "mode " << c.mode << " guidance " << c.guidance;
  }
  // Not only the player: any body entering, each time.
  SceneObject& ball = world.CreateObject("Ball");
  ball.transform().SetPosition({0, 1, 9});
  ball.AddComponent<SphereCollider>().radius = 0.3f;
  ball.AddComponent<RigidBody>().isKinematic = true;
  fired = 0;
  ball.transform().SetPosition({0, 1, 0});
  Frames(2);
  EXPECT_EQ(fired, 1);
}

// The ball sits in the volume first and must not hide it; only then does the player walk in.
TEST_F(ZoneTest, CollisionHidesItselfWhenThePlayerTouchesIt) {
  SceneObject& v = Volume("Cobweb", {0, 0, 0});
  v.AddComponent<collision>();
  SceneObject& ball = world.CreateObject("Ball");
  ball.transform().SetPosition({0, 1, 0});
  ball.AddComponent<SphereCollider>().radius = 0.3f;
  ball.AddComponent<RigidBody>().isKinematic = true;
  Frames(2);
  EXPECT_TRUE(v.activeSelf());
  Walk({0, 0, 0});
  EXPECT_FALSE(v.activeSelf());
}

// Adds what the button needs one step at a time, with the item inside the box throughout: first
// the layer, then an interactable. The button must stay hidden until both are there.
TEST_F(ZoneTest, ToCheckObjectOffersItsButtonForPickablesInsideEveryStep) {
  const bool dbl = UseInteractableDouble();
  SceneObject& v = Volume("Shelf", {0, 0, 0});
  SceneObject& btn = world.CreateObject("ActionButton");
  auto& button = btn.AddComponent<Button>();
  btn.SetActive(false);
  v.AddComponent<ToCheckObject>().ActionButton = &button;
  SceneObject& item = world.CreateObject("Key");
  item.transform().SetPosition({0, 1, 0});
  item.AddComponent<SphereCollider>().radius = 0.2f;
  item.AddComponent<RigidBody>().isKinematic = true;
  Frames(3);
  EXPECT_FALSE(btn.activeSelf());  // not on the pickable layer
  item.SetLayer(8);
  Frames(3);
  EXPECT_FALSE(btn.activeSelf());  // no interactable: hidden
  if (!dbl) GTEST_SKIP() << "the player's interactable is registered; its own tests bind it";
  auto& key = item.AddComponent<InteractableDouble>();
  Frames(3);
  EXPECT_TRUE(btn.activeSelf());
  EXPECT_EQ(key.PickableObject, item.ref());
  // The item has been inside for several frames by now, yet one press must call Interact once, so
  // handlers must not pile up from step to step.
  button.onClick.Invoke();
  EXPECT_EQ(key.interactCalls, 1);
}

TEST_F(ZoneTest, CompanionWalksToThePlayer) {
  SceneObject& dog = world.CreateObject("Dog");
  dog.transform().SetPosition({5, 0, 5});
  auto& agent = dog.AddComponent<NavAgent>();
  auto& c = dog.AddComponent<Companion>();
  Frames(1);
  c.CompanionDestination();
  // Checks where the agent is told to go, not that the dog arrives. The 0.2 allows the destination
  // to differ slightly from the player's position.
  EXPECT_LT(Distance(agent.destination(), player->transform().position()), 0.2f);
}

}  // namespace
}  // namespace vesper::test
