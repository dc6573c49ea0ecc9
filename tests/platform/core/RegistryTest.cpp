// Registry fields and operations by name, overload choice, callback lists and messages.
#include <gtest/gtest.h>

#include "platform/core/World.h"

using namespace vesper;

namespace {
// The values jump from 0 to 3 so that a number and a list position can't be confused: Value(3)
// must read back as "Scared", although Scared is the second entry.
enum class Mood { Calm = 0, Scared = 3 };

// Gives the registry a field of each kind the tests convert: numbers, text, enum, vector, list,
// object and component references, and a callback list. It has no declaration macro, so a test has
// to call RegisterTarget before looking it up by name.
class Target : public Component {
 public:
  int count = 0;
  float speed = 1.5f;
  bool armed = false;
  std::string label;
  Mood mood = Mood::Calm;
  Vec3 offset;
  std::vector<int> codes;
  ObjectRef partner;
  Ref<Target> twin;
  CallbackList onHit;
  // Records which method ran, in order. It is not registered as a field, so tests read it
  // directly.
  std::vector<std::string> calls;

  void Bump() {
    calls.push_back("Bump()");
    ++count;
  }
  void Bump(int n) {
    calls.push_back("Bump(int)");
    count += n;
  }
  // Adds to speed rather than count, so a float sent to the int overload would show in the fields
  // as well as in calls.
  void Bump(float f) {
    calls.push_back("Bump(float)");
    speed += f;
  }
  void Say(std::string s) { calls.push_back("Say " + s); }
  void Arm(bool on) { armed = on; }
};

// Called at the start of each test that uses Target. The registry is reached through one shared
// Instance(), so when several tests run in one process the same names are registered again, and
// that has to stay harmless.
void RegisterTarget() {
  Registry::Instance().RegisterEnum<Mood>("Mood", {{"Calm", 0}, {"Scared", 3}});
  // Bump has three overloads, so &Target::Bump alone is ambiguous; each cast picks one signature,
  // and all three go in under the same operation name.
  Registry::Instance()
      .Register<Target>("Target")
      .Field("count", &Target::count)
      .Field("speed", &Target::speed)
      .Field("armed", &Target::armed)
      .Field("label", &Target::label)
      .Field("mood", &Target::mood)
      .Field("offset", &Target::offset)
      .Field("codes", &Target::codes)
      .Field("partner", &Target::partner)
      .Field("twin", &Target::twin)
      .Field("onHit", &Target::onHit)
      .Op("Bump", static_cast<void (Target::*)()>(&Target::Bump))
      .Op("Bump", static_cast<void (Target::*)(int)>(&Target::Bump))
      .Op("Bump", static_cast<void (Target::*)(float)>(&Target::Bump))
      .Op("Say", &Target::Say)
      .Op("Arm", &Target::Arm);
}
}  // namespace

TEST(RegistryTest, FieldsReadAndWriteThroughValues) {
  RegisterTarget();
  World w;
  auto& t = w.CreateObject("t").AddComponent<Target>();
  const ComponentType* type = Registry::Instance().Find("Target");
  ASSERT_NE(type, nullptr);
  // One row is one write: the field, the value given, whether set must accept it, and the text get
  // must then return. A double is accepted for an int only when it is whole, so 4.0 reads back as
  // "4" while 2.5 is refused. readBack is ignored for refused rows.
  struct Case {
    const char* field;
    Value in;
    bool ok;
    std::string readBack;
  } cases[] = {
      {"count", Value(7), true, "7"},
      {"count", Value(2.5), false, ""},
      {"count", Value(4.0), true, "4"},
      {"count", Value(int64_t(5000000000)), false, ""},  // past int: an error, not a wrapped value
      {"count", Value(-1e300), false, ""},
      {"codes", Value(ValueList{int64_t(1) << 40}), false, ""},
      {"speed", Value(3), true, "3"},
      {"armed", Value(true), true, "true"},
      {"label", Value("hello"), true, "hello"},
      {"mood", Value("Scared"), true, "Scared"},
      {"mood", Value(3), true, "Scared"},
      {"mood", Value("Angry"), false, ""},
      {"offset", Value(ValueList{1, 2, 3}), true, "(1, 2, 3)"},
      {"offset", Value(ValueList{1, 2}), false, ""},
      {"codes", Value(ValueList{4, 5}), true, "[4, 5]"},
      {"codes", Value(ValueList{4, "x"}), false, ""},
  };
  // The rows share one Target, so a field starts with whatever an earlier row left there. err is
  // new for each row, which means a non-empty message must come from that row's own set.
  for (const Case& c : cases) {
    const FieldInfo* f = type->FindField(c.field);
    ASSERT_NE(f, nullptr) << c.field;
    std::string err;
    EXPECT_EQ(f->set(t, c.in, err), c.ok) << c.field << " " << c.in.ToString() << " " << err;
    if (c.ok) {
      EXPECT_EQ(f->get(t).ToString(), c.readBack) << c.field;
    } else {
      EXPECT_FALSE(err.empty());
    }
  }
}

// An empty Value selects Bump(), 2 selects the int form and 0.5 the float form. Say has no form
// without an argument, so calling it with an empty Value is BadArgument, distinct from an unknown
// name.
TEST(RegistryTest, OverloadsAreChosenByArgument) {
  RegisterTarget();
  World w;
  auto& t = w.CreateObject("t").AddComponent<Target>();
  EXPECT_EQ(Registry::Call(t, "Bump", Value()), Registry::CallResult::Ok);
  EXPECT_EQ(Registry::Call(t, "Bump", Value(2)), Registry::CallResult::Ok);
  EXPECT_EQ(Registry::Call(t, "Bump", Value(0.5)), Registry::CallResult::Ok);
  EXPECT_EQ(t.calls, (std::vector<std::string>{"Bump()", "Bump(int)", "Bump(float)"}));
  std::string err;
  EXPECT_EQ(Registry::Call(t, "Say", Value(), &err), Registry::CallResult::BadArgument);
  EXPECT_EQ(Registry::Call(t, "Nope", Value(), &err), Registry::CallResult::NoSuchOperation);
  EXPECT_NE(err.find("Nope"), std::string::npos);
}

TEST(RegistryTest, ComponentReferencesResolveAndReadNoneAfterDestroy) {
  RegisterTarget();
  World w;
  SceneObject& a = w.CreateObject("a");
  SceneObject& b = w.CreateObject("b");
  auto& ta = a.AddComponent<Target>();
  b.AddComponent<Target>();
  const FieldInfo* twin = Registry::Instance().Find("Target")->FindField("twin");
  std::string err;
  ASSERT_TRUE(twin->set(ta, Value(ComponentLink{b.ref(), "Target"}), err)) << err;
  EXPECT_EQ(twin->get(ta).ToString(), "b");
  // An object reference can stand for a component only if the object has one; this object has no
  // Target, so set fails and says so.
  SceneObject& empty = w.CreateObject("empty");
  EXPECT_FALSE(twin->set(ta, Value(empty.ref()), err));
  EXPECT_NE(err.find("has no Target"), std::string::npos) << err;
  w.Destroy(b);
  // The reference is read after a full step, so the test does not depend on when within the frame
  // Destroy takes effect.
  w.Step(0.01f);
  EXPECT_FALSE(ta.twin);
  EXPECT_EQ(twin->get(ta).ToString(), "none");
}

TEST(RegistryTest, CallbackListsKeepBoundCallsWhenRuntimeOnesAreRemoved) {
  RegisterTarget();
  World w;
  SceneObject& o = w.CreateObject("o");
  auto& t = o.AddComponent<Target>();
  SceneObject& other = w.CreateObject("other");
  auto& t2 = other.AddComponent<Target>();
  const FieldInfo* f = Registry::Instance().Find("Target")->FindField("onHit");
  std::string err;
  // Two stored calls: the first names a component and passes 5, reaching Bump(int); the second
  // leaves the component out and acts on the object itself, hiding it.
  Value bound(ValueList{
      Value(ValueMap{
          {"target", Value(other.ref())}, {"component", Value("Target")}, {"op", Value("Bump")}, {"arg", Value(5)}}),
      Value(ValueMap{{"target", Value(other.ref())}, {"op", Value("SetActive")}, {"arg", Value(false)}})});
  ASSERT_TRUE(f->set(t, bound, err)) << err;
  int runtime = 0;
  t.onHit.AddListener([&] { ++runtime; });
  t.onHit.Invoke();
  EXPECT_EQ(t2.count, 5);
  EXPECT_FALSE(other.activeSelf());
  EXPECT_EQ(runtime, 1);
  // Drops only the lambda. The next Invoke still runs the stored Bump, taking count from 5 to 10,
  // while runtime stays at 1.
  t.onHit.RemoveAllListeners();
  // The first Invoke hid this object, so it is shown again to give the second the same starting
  // state.
  other.SetActive(true);
  t.onHit.Invoke();
  EXPECT_EQ(t2.count, 10);
  EXPECT_EQ(runtime, 1);
  EXPECT_EQ(t.onHit.persistentCalls().size(), 2u);
}

// Both components sit on one object, and SendMessage returns how many received the call: 2 here,
// and 0 rather than an error when none has the operation.
TEST(RegistryTest, MessagesReachEveryComponentWithTheOperation) {
  RegisterTarget();
  World w;
  SceneObject& o = w.CreateObject("o");
  auto& a = o.AddComponent<Target>();
  auto& b = o.AddComponent<Target>();
  EXPECT_EQ(o.SendMessage("Say", Value("boo")), 2);
  EXPECT_EQ(a.calls, std::vector<std::string>{"Say boo"});
  EXPECT_EQ(b.calls, std::vector<std::string>{"Say boo"});
  EXPECT_EQ(o.SendMessage("Missing"), 0);
}

TEST(RegistryTest, InstantiateCopiesFieldsAndRemapsInternalReferences) {
  RegisterTarget();
  World w;
  SceneObject& root = w.CreateObject("root");
  SceneObject& child = w.CreateObject("child", &root.transform());
  SceneObject& outside = w.CreateObject("outside");
  auto& rt = root.AddComponent<Target>();
  rt.count = 4;
  rt.partner = child.ref();
  child.AddComponent<Target>();
  // Must follow the child's AddComponent, since the reference is built from the component found
  // there.
  rt.twin = Ref<Target>(child.GetComponent<Target>());
  auto& ct = *child.GetComponent<Target>();
  ct.partner = outside.ref();
  SceneObject& copy = w.Instantiate(root);
  auto* copyT = copy.GetComponent<Target>();
  ASSERT_NE(copyT, nullptr);
  EXPECT_EQ(copyT->count, 4);
  ASSERT_EQ(copy.transform().childCount(), 1);
  // The childCount assertion above guards this dereference, because GetChild returns null for an
  // index out of range.
  SceneObject& copyChild = copy.transform().GetChild(0)->object();
  EXPECT_EQ(copyT->partner, copyChild.ref());  // inside the copy: remapped
  EXPECT_EQ(copyT->twin.Get(), copyChild.GetComponent<Target>());
  EXPECT_EQ(copyChild.GetComponent<Target>()->partner, outside.ref());  // outside: kept
}

namespace {
class Lock : public Component {
  VESPER_COMPONENT(Lock, Component)

 public:
  ObjectRef keyHole;
  float pick = 0;
  std::string unlockScene;
  void Open() {}
};
// A mark applies to the field named just before it, so Range belongs to pick and the first Asset
// to unlockScene.
void Lock::Reflect(ComponentType& t) {
  t.Field("keyHole", &Lock::keyHole)
      .Required()
      .Field("pick", &Lock::pick)
      .Range(0, 1)
      .Field("unlockScene", &Lock::unlockScene)
      .Asset(AssetKind::Scene)
      // A repeated name keeps the first declaration; its marks land on that field, not on the
      // field declared before it.
      .Field("keyHole", &Lock::keyHole)
      .Asset(AssetKind::Prefab)
      .Op("Open", &Lock::Open);
}

class ChainLock : public Lock {
  VESPER_COMPONENT(ChainLock, Lock)

 public:
  int links = 3;
};
// Lists only its own field; the three from Lock are reached through the base, which makes the four
// that AllFields reports.
void ChainLock::Reflect(ComponentType& t) { t.Field("links", &ChainLock::links); }
}  // namespace

TEST(RegistryTest, DeclaredTypesCarryTheirBaseNameAndFieldMarks) {
  // The derived type alone: its base is declared first, and listing both again changes nothing.
  RegisterTypes<ChainLock>();
  RegisterTypes<ChainLock, Lock>();
  const ComponentType* chain = Registry::Instance().Find("ChainLock");
  const ComponentType* lock = Registry::Instance().Find("Lock");
  ASSERT_NE(chain, nullptr);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(chain->base, lock);
  EXPECT_EQ(lock->base, nullptr);
  EXPECT_EQ(chain->AllFields().size(), 4u);
  int named = 0;
  // Adds one for each type named "Lock", so a second registration that made a duplicate would give
  // 2.
  for (const ComponentType* t : Registry::Instance().Types()) named += t->name == "Lock";
  EXPECT_EQ(named, 1);

  // Looked up through the derived type, so these checks also show that inherited fields keep their
  // marks.
  const FieldInfo* key = chain->FindField("keyHole");
  const FieldInfo* pick = chain->FindField("pick");
  const FieldInfo* scene = chain->FindField("unlockScene");
  EXPECT_TRUE(key->required);
  EXPECT_EQ(key->asset, AssetKind::Prefab);
  EXPECT_FALSE(pick->required);
  ASSERT_TRUE(pick->range.has_value());
  EXPECT_EQ(pick->range->hi, 1);
  EXPECT_EQ(scene->asset, AssetKind::Scene);
  EXPECT_FALSE(scene->range.has_value());
  EXPECT_FALSE(chain->FindField("links")->required);
  EXPECT_TRUE(chain->HasOperation("Open"));
}
