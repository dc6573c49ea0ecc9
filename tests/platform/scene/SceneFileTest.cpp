// Scene and prefab files: values of every field kind, references by id anywhere in the file,
// prefab instances and their overrides, and the messages broken files produce.
#include <gtest/gtest.h>

#include "tests/platform/scene/SceneTestSupport.h"

namespace vesper::scenetest {
namespace {

// Tests in this class follow one path: write JSON under content/, load it through scenes() or
// check it with ValidateSceneFile, then look at the objects in world, the recorded Events() or the
// error text. Scenes are loaded by bare name, "Values" for instance, while prefabs are named by
// their path below content/.
class SceneFileTest : public SceneFixture {};

TEST_F(SceneFileTest, FieldValuesOfEveryKindAndForwardReferences) {
  // "probe" comes first but refers to "nun" and "lamp", so references can only be resolved once
  // the objects after it are known. The "//" line inside the text also checks that the parser
  // accepts comments.
  WriteScene("Values", R"({
  // the probe refers to objects defined after it
  "objects": [
    {"id": "probe", "name": "Probe", "tag": "Player", "layer": "PickableObject",
     "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [{"type": "TestProbe", "fields": {
        "count": 7, "speed": 2.5, "flag": true, "text": "hi", "mode": "Run",
        "offset": [1, 0, -1], "tint": "#ff000080", "turn": [0, 0, 0, 2],
        "other": {"ref": "nun"}, "target": {"ref": "nun", "component": "TestTarget"},
        "list": [{"ref": "nun"}, null, {"ref": "probe"}], "pair": [4, 5], "sound": "sounds/door.ogg",
        "onHit": [{"target": "nun", "component": "TestTarget", "op": "Add", "arg": 5},
                  {"target": "nun", "component": "TestTarget", "op": "Hit"},
                  {"target": "lamp", "op": "SetActive", "arg": false}]}}]},
    {"id": "nun", "name": "Nun", "layer": 4, "components": [{"type": "TestTarget", "fields": {"label": "nun"}}],
     "children": [{"id": "lamp", "name": "Lamp", "position": [0, 1, 0]}]}
  ]
})");
  std::string err;
  ASSERT_TRUE(scenes().LoadNow("Values", &err)) << err;
  // World look-ups go by the object's name, "Probe", while references in the file go by its id,
  // "probe".
  SceneObject* probeObj = world.FindObject("Probe");
  SceneObject* nun = world.FindObject("Nun");
  ASSERT_TRUE(probeObj && nun);
  auto* p = probeObj->GetComponent<TestProbe>();
  EXPECT_EQ(probeObj->tag(), "Player");
  // A layer may be given by name or by number: "PickableObject" is looked up in the project
  // settings and gives 8, while the 4 on "nun" is taken as it is.
  EXPECT_EQ(probeObj->layer(), 8);
  EXPECT_EQ(nun->layer(), 4);
  EXPECT_NEAR(probeObj->transform().localPosition().y, 2, 1e-6);
  EXPECT_NEAR(probeObj->transform().localEulerAngles().y, 90, 1e-3);
  EXPECT_NEAR(probeObj->transform().localScale().z, 2, 1e-6);
  EXPECT_EQ(p->count, 7);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->text, "hi");
  EXPECT_EQ(p->mode, Mode::Run);
  EXPECT_FLOAT_EQ(p->offset.z, -1);
  // The last two hex digits of "#ff000080" are alpha: 0x80 is 128, so about 0.502 once divided by
  // 255.
  EXPECT_NEAR(p->tint.a, 128.f / 255.f, 1e-6);
  EXPECT_NEAR(p->turn.w, 1, 1e-6);  // normalised
  EXPECT_EQ(p->other.Get(), nun);
  // The reference names an object and a component, and the field ends up holding that object's
  // TestTarget rather than the object itself.
  EXPECT_EQ(p->target.Get(), nun->GetComponent<TestTarget>());
  ASSERT_EQ(p->list.size(), 3u);
  EXPECT_EQ(p->list[0].Get(), nun);
  // A null entry keeps its place in the list as an empty reference, so the entry after it is still
  // at index 2.
  EXPECT_FALSE(p->list[1]);
  EXPECT_EQ(p->list[2].Get(), probeObj);
  EXPECT_EQ(p->pair[1], 5);
  EXPECT_EQ(p->sound.path(), "sounds/door.ogg");

  // Runs the three bound calls: Add with 5 makes total 5, Hit makes hits 1, and SetActive, bound
  // without a component, acts on the object "lamp" itself.
  p->onHit.Invoke();
  EXPECT_EQ(nun->GetComponent<TestTarget>()->total, 5);
  EXPECT_EQ(nun->GetComponent<TestTarget>()->hits, 1);
  // FindObject still finds the lamp after it was switched off; a look-up that skipped inactive
  // objects would give null here and crash the test.
  EXPECT_FALSE(world.FindObject("Lamp")->activeSelf());
  EXPECT_EQ(world.FindObject("Lamp")->transform().parent(), &nun->transform());
}

TEST_F(SceneFileTest, BoundCallsKeepTheOverloadTheirArgumentNamed) {
  // Go has an enum and an int overload: a value name must reach the enum one when the list runs.
  WriteScene("Overloads", R"({"objects": [{"id": "a", "components": [{"type": "TestTarget"},
    {"type": "TestProbe", "fields": {"onHit": [{"target": "a", "component": "TestTarget", "op": "Go", "arg": "Hide"},
                                               {"target": "a", "component": "TestTarget", "op": "Go", "arg": 2}]}}]}]})");
  std::string err;
  ASSERT_TRUE(scenes().LoadNow("Overloads", &err)) << err;
  // The object has an id but no name in the file, and is found under its id.
  SceneObject* a = world.FindObject("a");
  ASSERT_TRUE(a);
  // The two Go calls leave separate traces: "Hide" must go to the enum overload and set mode, and
  // 2 must go to the int overload and set total. If both went through one overload, one of the
  // checks below would miss its value.
  a->GetComponent<TestProbe>()->onHit.Invoke();
  EXPECT_EQ(a->GetComponent<TestTarget>()->mode, Mode::Hide);
  EXPECT_EQ(a->GetComponent<TestTarget>()->total, 2);
}

TEST_F(SceneFileTest, CreationHooksRunDepthFirstAfterEveryFieldIsSet) {
  // Expected order: "a", then its child "b", then the next root "c". A breadth-first walk would
  // give "a", "c", "b" instead.
  WriteScene("Order", R"({"objects": [
    {"name": "a", "components": [{"type": "TestTarget", "fields": {"label": "a"}}],
     "children": [{"name": "b", "components": [{"type": "TestTarget", "fields": {"label": "b"}}]},
                  {"name": "h", "active": false, "components": [{"type": "TestTarget", "fields": {"label": "h"}}]}]},
    {"name": "c", "components": [{"type": "TestTarget", "enabled": false, "fields": {"label": "c"}}]}
  ]})");
  ASSERT_TRUE(scenes().LoadNow("Order"));
  // Labels are fields, so seeing them in the hooks shows fields were set before creation.
  EXPECT_EQ(Events(), (std::vector<std::string>{"a.create", "b.create", "c.create"}));
  // Disabled and inactive differ here: the disabled component on "c" still got its create hook,
  // while the one on the inactive object "h" is absent from the events.
  EXPECT_FALSE(world.FindObject("c")->GetComponent<TestTarget>()->enabled());
  EXPECT_FALSE(world.FindObject("h")->activeInHierarchy());
}

TEST_F(SceneFileTest, PrefabInstancesScopeIdsAndTakeOverrides) {
  // The probe on the root refers to "handle" by its bare id. Both instances below are made from
  // this one file, so that id has to mean a different object in each.
  Write("prefabs/Door.json", R"({"objects": [
    {"id": "frame", "name": "Door", "components": [{"type": "TestProbe", "fields": {
       "count": 1, "other": {"ref": "handle"}, "text": "prefab"}}],
     "children": [{"id": "handle", "name": "Handle", "components": [{"type": "TestTarget"}]},
                  {"id": "sign", "name": "Sign", "active": false}]}
  ]})");
  // On an instance, "fields" changes components of the prefab's root, keyed by component type,
  // while "overrides" reaches objects inside the prefab, keyed by their id there. From the scene,
  // an inner object is addressed as instance id, slash, inner id, as in "door1/handle".
  WriteScene("Doors", R"({"objects": [
    {"id": "door1", "prefab": "prefabs/Door.json", "name": "Front", "position": [5, 0, 0],
     "fields": {"TestProbe": {"count": 9, "target": {"ref": "door2/handle"}}},
     "overrides": {"sign": {"active": true, "name": "Open"},
                   "handle": {"fields": {"TestTarget": {"label": "front handle"}}}}},
    {"id": "door2", "prefab": "prefabs/Door.json",
     "children": [{"name": "Extra"}]},
    {"id": "watcher", "name": "Watcher", "components": [{"type": "TestProbe", "fields": {
       "other": {"ref": "door1/handle"}, "target": {"ref": "door1/handle"}}}]}
  ]})");
  std::string err;
  ASSERT_TRUE(scenes().LoadNow("Doors", &err)) << err;
  // The objects inside the prefabs do not count as roots. The three roots keep the file's order,
  // which is why the next two lines can tell the doors apart by index.
  ASSERT_EQ(world.roots().size(), 3u);
  SceneObject* front = world.Get(world.roots()[0]);
  SceneObject* back = world.Get(world.roots()[1]);
  EXPECT_EQ(front->name(), "Front");
  // "door2" gives no name, so it keeps the prefab's "Door"; its id does not become its name.
  EXPECT_EQ(back->name(), "Door");
  EXPECT_FLOAT_EQ(front->transform().position().x, 5);

  auto* fp = front->GetComponent<TestProbe>();
  auto* bp = back->GetComponent<TestProbe>();
  // The override of count on the first door must not leak into the second: 9 against the prefab's
  // own 1.
  EXPECT_EQ(fp->count, 9);
  EXPECT_EQ(bp->count, 1);
  EXPECT_EQ(fp->text, "prefab");  // fields not overridden keep the prefab's values
  // References inside a prefab stay inside their own instance.
  EXPECT_EQ(fp->other.Get(),
            front->transform().Find("Handle") ? &front->transform().Find("Handle")->object() : nullptr);
  // With ids shared between instances, both doors could end up pointing at the same handle.
  EXPECT_EQ(bp->other.Get(), &back->transform().Find("Handle")->object());
  // A reference written in an override is resolved from the scene's side, not the prefab's, so the
  // first door can point into the second one, which is defined after it. It names no component;
  // the field's own type picks the TestTarget on the handle.
  EXPECT_EQ(fp->target.Get(), back->transform().Find("Handle")->object().GetComponent<TestTarget>());

  // The override is keyed by the id "sign" and renames the object, so it is found as "Open" from
  // now on. The second door's sign keeps both the prefab's name and its inactive state.
  EXPECT_TRUE(front->transform().Find("Open")->object().activeSelf());
  EXPECT_FALSE(back->transform().Find("Sign")->object().activeSelf());
  EXPECT_EQ(front->transform().Find("Handle")->object().GetComponent<TestTarget>()->label, "front handle");
  // Children listed on an instance are added beside the prefab's own; the handle and sign of this
  // door are still there.
  EXPECT_NE(back->transform().Find("Extra"), nullptr);
  auto* watcher = world.FindObject("Watcher")->GetComponent<TestProbe>();
  EXPECT_EQ(watcher->other.Get(), &front->transform().Find("Handle")->object());
}

TEST_F(SceneFileTest, InstantiatePrefabUnderAParent) {
  Write("prefabs/Key.json", R"({"objects": [{"id": "key", "name": "Key", "position": [0, 1, 0],
    "components": [{"type": "TestProbe", "fields": {"other": {"ref": "key"}}}]}]})");
  SceneObject& hand = world.CreateObject("Hand");
  // The key's position in its file is local to the parent it gets: 10 from the hand plus 0 from
  // the key gives the world x of 10 checked below. A parent at the origin would not show whether
  // the parent counted at all.
  hand.transform().SetPosition({10, 0, 0});
  std::string err;
  SceneObject* a = scenes().InstantiatePrefab("prefabs/Key.json", &hand.transform(), &err);
  // The parent is optional: with null the prefab is instantiated without one.
  SceneObject* b = scenes().InstantiatePrefab("prefabs/Key.json", nullptr, &err);
  ASSERT_TRUE(a && b) << err;
  EXPECT_EQ(a->transform().parent(), &hand.transform());
  EXPECT_FLOAT_EQ(a->transform().position().x, 10);
  // "key" refers to the object's own id, so each copy must point at itself. A reference resolved
  // once and shared would make the second copy point at the first.
  EXPECT_EQ(a->GetComponent<TestProbe>()->other.Get(), a);
  EXPECT_EQ(b->GetComponent<TestProbe>()->other.Get(), b);
  // Each instance reports its probe once. The events are there as soon as InstantiatePrefab has
  // returned, with no scene load or frame run in between.
  EXPECT_EQ(Events(), (std::vector<std::string>{"Key.probe", "Key.probe"}));

  EXPECT_EQ(scenes().InstantiatePrefab("prefabs/None.json", nullptr, &err), nullptr);
  // The failed call replaces the content of err, and the path in the message has "content/" put
  // before the one passed in.
  EXPECT_EQ(err, "content/prefabs/None.json: cannot open the file");
  Write("prefabs/Two.json", R"({"objects": [{"name": "a"}, {"name": "b"}]})");
  EXPECT_EQ(scenes().InstantiatePrefab("prefabs/Two.json", nullptr, &err), nullptr);
  // The position is that of the list's opening bracket, character 13, since the fault lies in the
  // number of roots and not in one of them.
  EXPECT_EQ(err, "content/prefabs/Two.json:1:13: a prefab holds exactly one root object, found 2");
}

// One broken file and its message. The expected text starts at the colon before the line number;
// line and column both count from 1. The tests put the file's name before it.
struct BadCase {
  const char* label;
  std::string text;
  std::string expected;  // the first error line, after "content/scenes/Bad.json"
};

TEST_F(SceneFileTest, BrokenScenesNameThePlaceAndKeepTheCurrentScene) {
  // A scene has to be loaded first, so that each failing load below has something it could wrongly
  // tear down.
  WriteScene("Good", R"({"objects": [{"name": "Survivor"}]})");
  ASSERT_TRUE(scenes().LoadNow("Good"));
  std::string deep;
  // Two hundred brackets go past the limit of 128 levels. The outer object is level 1, so bracket
  // 128 opens level 129; with 12 characters before the first bracket it stands in column 140, the
  // position expected below.
  for (int i = 0; i < 200; ++i) deep += "[";
  const BadCase cases[] = {
      {"syntax", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
       ":2:16: syntax error while parsing object key - unexpected '}'; expected string literal"},
      {"truncated", "{\"objects\": [",
       ":1:14: syntax error while parsing value - unexpected end of input; "
       "expected '[', '{', or a literal"},
      {"not an object", "[]", ":1:1: expected an object with \"objects\", found a list"},
      {"top key", R"({"objects": [], "object": 1})", ":1:17: unknown key \"object\" at the top level"},
      {"no objects", R"({})", ":1:1: the file has no \"objects\" list"},
      {"duplicate key", R"({"objects": [{"name": "a", "name": "b"}]})", ":1:28: duplicate key \"name\""},
      {"deep", "{\"objects\": " + deep, ":1:140: nested deeper than 128 levels"},
      {"object kind", R"({"objects": [3]})", ":1:14: expected an object, found an integer"},
      {"object key", R"({"objects": [{"nmae": "a"}]})", ":1:15: unknown key \"nmae\" in an object"},
      {"after a block comment", "{\"objects\": [\n  /* two\n     lines */\n  {\"nmae\": \"a\"}\n]}",
       ":4:4: unknown key \"nmae\" in an object"},
      {"unknown type", R"({"objects": [{"components": [{"type": "Dor"}]}]})", ":1:39: unknown component type \"Dor\""},
      {"unknown field", R"({"objects": [{"components": [{"type": "TestTarget", "fields": {"hitz": 1}}]}]})",
       ":1:64: TestTarget has no field \"hitz\""},
      {"wrong type", R"({"objects": [{"components": [{"type": "TestProbe", "fields": {"count": "7"}}]}]})",
       ":1:72: field \"count\" of TestProbe: expected an integer, found a string"},
      {"missing ref",
       "{\"objects\": [\n  {\"id\": \"gm\", \"components\": [{\"type\": \"TestProbe\",\n    \"fields\": {\"other\": "
       "{\"ref\": \"nun2\"}}}]}\n]}",
       ":3:33: field \"other\" of TestProbe: no object with id \"nun2\""},
      {"ref lacks component",
       R"({"objects": [{"id": "x", "name": "X", "components": [{"type": "TestProbe", "fields": {"target": {"ref": "x"}}}]}]})",
       ":1:105: field \"target\" of TestProbe: object \"X\" (id \"x\") has no TestTarget"},
      {"list element",
       R"({"objects": [{"id": "a", "components": [{"type": "TestProbe", "fields": {"list": [{"ref": "a"}, 4]}}]}]})",
       ":1:97: field \"list\"[1] of TestProbe: expected {\"ref\": \"id\"} or null, found an integer"},
      {"fixed list", R"({"objects": [{"components": [{"type": "TestProbe", "fields": {"pair": [1]}}]}]})",
       ":1:71: field \"pair\" of TestProbe: expected 2 entries, found 1"},
      {"enum", R"({"objects": [{"components": [{"type": "TestProbe", "fields": {"mode": "Walk"}}]}]})",
       ":1:71: field \"mode\" of TestProbe: \"Walk\" is not a value of Mode (Idle, Run, Hide)"},
      {"vector", R"({"objects": [{"position": [1, 2]}]})",
       ":1:27: \"position\": expected [x, y, z], found a list of 2"},
      {"call op",
       R"({"objects": [{"id": "a", "components": [{"type": "TestTarget"}, {"type": "TestProbe", "fields": {"onHit": [{"target": "a", "component": "TestTarget", "op": "Hitt"}]}}]}]})",
       ":1:157: field \"onHit\"[0] of TestProbe: TestTarget has no operation \"Hitt\""},
      {"call arg",
       R"({"objects": [{"id": "a", "components": [{"type": "TestTarget"}, {"type": "TestProbe", "fields": {"onHit": [{"target": "a", "component": "TestTarget", "op": "Hit", "arg": 1}]}}]}]})",
       ":1:171: field \"onHit\"[0] of TestProbe: TestTarget.Hit takes no argument"},
      {"call target",
       R"({"objects": [{"components": [{"type": "TestProbe", "fields": {"onHit": [{"target": "b", "op": "Destroy"}]}}]}]})",
       ":1:84: field \"onHit\"[0].target of TestProbe: no object with id \"b\""},
      {"duplicate id", R"({"objects": [{"id": "a"}, {"id": "a"}]})",
       ":1:34: duplicate id \"a\" (first at content/scenes/Bad.json:1:21)"},
      {"tag", R"({"objects": [{"tag": "Door"}]})", ":1:22: unknown tag \"Door\" (tags are listed in project.json)"},
      {"layer name", R"({"objects": [{"layer": "Pickable"}]})",
       ":1:24: unknown layer \"Pickable\" (layers are named in project.json)"},
      {"layer number", R"({"objects": [{"layer": 32}]})", ":1:24: layer 32 is outside 0..31"},
      {"survive child", R"({"objects": [{"children": [{"survivesSceneLoad": true}]}]})",
       ":1:50: only root objects can survive scene loads"},
      {"missing prefab", R"({"objects": [{"prefab": "prefabs/Nope.json"}]})",
       ":1:25: prefab \"prefabs/Nope.json\": content/prefabs/Nope.json: cannot open the file"},
  };
  for (const BadCase& c : cases) {
    // Each case overwrites the same Bad.json, so the load has to read the file afresh instead of
    // reusing an earlier result.
    WriteScene("Bad", c.text);
    std::string err;
    EXPECT_FALSE(scenes().LoadNow("Bad", &err)) << c.label;
    // Compares the first line alone, since err can hold more than one; when there is no line
    // break, find gives npos and substr takes the whole text.
    EXPECT_EQ(err.substr(0, err.find('\n')), "content/scenes/Bad.json" + c.expected) << c.label;
    // The old object and the scene's name must both outlive the failure, so a file has to be found
    // good before the running scene is taken down.
    EXPECT_NE(world.FindObject("Survivor"), nullptr) << c.label;
    EXPECT_EQ(scenes().currentScene(), "Good") << c.label;
    std::vector<std::string> errors;
    // Validation goes by file path instead of scene name, and must give the same first message as
    // loading does.
    EXPECT_FALSE(ValidateSceneFile("content/scenes/Bad.json", errors)) << c.label;
    // Has to be an ASSERT: reading errors[0] from an empty vector is undefined, and EXPECT would
    // carry on to it.
    ASSERT_FALSE(errors.empty()) << c.label;
    EXPECT_EQ(errors[0], "content/scenes/Bad.json" + c.expected) << c.label;
  }
}

TEST_F(SceneFileTest, StaticMarksASubtreeAndRefusesWhatMoves) {
  // The jar gets an id so that the scene can mark it through "overrides" while the shelf around it
  // stays unmarked.
  Write("prefabs/Shelf.json", R"({"objects": [{"name": "Shelf", "children": [{"id": "jar", "name": "Jar"}]}]})");
  WriteScene("Rooms", R"({"objects": [
    {"name": "Dressing", "static": true, "children": [{"name": "Chair", "children": [{"name": "Leg"}]}]},
    {"name": "Door", "components": [{"type": "TestMover"}], "children": [{"name": "Knob"}]},
    {"prefab": "prefabs/Shelf.json", "static": false, "overrides": {"jar": {"static": true}}}
  ]})");
  ASSERT_TRUE(scenes().LoadNow("Rooms"));
  struct Case {
    const char* name;
    bool self, inHierarchy;
  };
  // staticSelf is the object's own mark, and staticInHierarchy also counts marks on its ancestors:
  // Leg, two levels below Dressing, has no mark but is static in the hierarchy. Marks do not
  // travel upwards, so Jar is static while Shelf is not. Door may carry a TestMover because
  // nothing from it up to the root is marked.
  const Case cases[] = {{"Dressing", true, true}, {"Chair", false, true},  {"Leg", false, true}, {"Door", false, false},
                        {"Knob", false, false},   {"Shelf", false, false}, {"Jar", true, true}};
  for (const Case& c : cases) {
    SceneObject* o = world.FindObject(c.name);
    ASSERT_NE(o, nullptr) << c.name;
    EXPECT_EQ(o->staticSelf(), c.self) << c.name;
    EXPECT_EQ(o->staticInHierarchy(), c.inHierarchy) << c.name;
  }

  // A mover on a static object, or anywhere under one, would carry a mesh away from where it was
  // joined with others: the file is refused, naming the object and the component.
  const BadCase bad[] = {
      {"mover on the mark", R"({"objects": [{"name": "Gate", "static": true, "components": [{"type": "TestMover"}]}]})",
       ":1:71: \"Gate\" is static but has a TestMover, which moves it (static objects are drawn merged where they "
       "stand; unmark it or its parent)"},
      {"mover below", R"({"objects": [{"name": "Yard", "static": true, "children": [{"name": "Car", "children": [
         {"name": "Wheel", "components": [{"type": "TestMover"}]}]}]}]})",
       ":2:52: \"Yard/Car/Wheel\" is static but has a TestMover, which moves it (static objects are drawn merged "
       "where they stand; unmark it or its parent)"},
      {"mover through a prefab", R"({"objects": [{"prefab": "prefabs/Shelf.json", "static": true,
         "overrides": {"jar": {"name": "Jar"}}, "children": [{"name": "Cat", "components": [{"type": "TestMover"}]}]}]})",
       ":2:102: \"Shelf/Cat\" is static but has a TestMover, which moves it (static objects are drawn merged where "
       "they stand; unmark it or its parent)"},
      {"not a bool", R"({"objects": [{"static": 1}]})", ":1:25: \"static\": expected a bool, found an integer"},
  };
  // The position is that of the component's type name, even when the mark sits on an ancestor. The
  // object is given by its path from the root, "Yard/Car/Wheel", because the mark to remove may be
  // on a parent. In the prefab case the path starts with "Shelf", a name that comes from the
  // prefab file, and the refused child is one that the scene added to the instance.
  for (const BadCase& c : bad) {
    WriteScene("Bad", c.text);
    std::string err;
    EXPECT_FALSE(scenes().LoadNow("Bad", &err)) << c.label;
    EXPECT_EQ(err.substr(0, err.find('\n')), "content/scenes/Bad.json" + c.expected) << c.label;
  }
}

TEST_F(SceneFileTest, EveryErrorIsReportedUpToTheLimit) {
  std::string text = "{\"objects\": [\n";
  for (int i = 0; i < 25; ++i) text += std::string(i ? ",\n" : "") + "{\"tag\": \"Bad" + std::to_string(i) + "\"}";
  text += "]}";
  WriteScene("Many", text);
  std::vector<std::string> errors;
  EXPECT_FALSE(ValidateSceneFile("content/scenes/Many.json", errors));
  ASSERT_EQ(errors.size(), 21u);
  EXPECT_EQ(errors[0], "content/scenes/Many.json:2:9: unknown tag \"Bad0\" (tags are listed in project.json)");
  EXPECT_EQ(errors[19], "content/scenes/Many.json:21:9: unknown tag \"Bad19\" (tags are listed in project.json)");
  EXPECT_EQ(errors[20], "5 more errors not shown");
}

TEST_F(SceneFileTest, PrefabErrorsNameThePrefabFileAndCyclesStop) {
  // A holds B and B holds A again, so expanding either would never end. The error belongs to the
  // reference that closes the loop, which is the one in B when the scene starts from A.
  Write("prefabs/A.json", R"({"objects": [{"name": "A", "children": [{"prefab": "prefabs/B.json"}]}]})");
  Write("prefabs/B.json", R"({"objects": [{"name": "B", "children": [{"prefab": "prefabs/A.json"}]}]})");
  Write("prefabs/Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
  Write("prefabs/Self.json", R"({"objects": [{"id": "s", "children": [{"prefab": "prefabs/Self.json"}]}]})");
  // Broken.json is used three times, but its unknown component is reported once. The third use
  // also overrides an id the prefab lacks; that mistake is the scene's, so it is reported against
  // the scene file even though the prefab is broken too.
  WriteScene("Cycle", R"({"objects": [{"prefab": "prefabs/A.json"},
    {"prefab": "prefabs/Broken.json"}, {"prefab": "prefabs/Broken.json"},
    {"prefab": "prefabs/Broken.json", "overrides": {"nothere": {"name": "y"}}}]})");
  std::vector<std::string> errors;
  EXPECT_FALSE(ValidateSceneFile("content/scenes/Cycle.json", errors));
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "content/prefabs/B.json:1:52: prefab cycle: prefabs/A.json -> prefabs/B.json -> prefabs/A.json",
                        "content/prefabs/Broken.json:1:52: unknown component type \"Nope\"",
                        "content/scenes/Cycle.json:3:53: prefab \"prefabs/Broken.json\" has no object with id "
                        "\"nothere\""}));
  // Emptied so that the count below covers the messages for Self.json alone.
  errors.clear();
  // A prefab file can be validated directly. The file being checked counts as the start of the
  // chain, so its first reference to itself already closes a cycle.
  EXPECT_FALSE(ValidateSceneFile("content/prefabs/Self.json", errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "content/prefabs/Self.json:1:50: prefab cycle: prefabs/Self.json -> prefabs/Self.json");
}

TEST_F(SceneFileTest, ObjectCountIsCappedAcrossPrefabExpansion) {
  // Each level holds the next one ten times: 10^6 objects if nothing stopped it.
  for (int level = 0; level < 6; ++level) {
    std::string children;
    // The last level, L5, gets no children because of the level < 5 test, so the files themselves
    // contain no cycle and the object limit is what has to stop the expansion. Fully expanded, the
    // levels hold 1 + 10 + 100 + 1000 + 10000 + 100000 = 111111 objects.
    for (int i = 0; i < 10 && level < 5; ++i)
      children += std::string(i ? "," : "") + "{\"prefab\": \"prefabs/L" + std::to_string(level + 1) + ".json\"}";
    Write("prefabs/L" + std::to_string(level) + ".json",
          "{\"objects\": [{\"name\": \"n\", \"children\": [" + children + "]}]}");
  }
  WriteScene("Bomb", R"({"objects": [{"prefab": "prefabs/L0.json"}]})");
  std::shared_ptr<JsonDoc> doc;
  std::string err;
  doc = ParseJsonFile("content/scenes/Bomb.json", "content/scenes/Bomb.json", err);
  ASSERT_TRUE(doc) << err;
  std::vector<std::string> errors;
  SceneLimits limits;
  // With this limit, levels 0 to 3 would fit with 1111 objects, and the 10000 of level 4 would
  // not. The cap therefore has to count across nested prefabs: no single file here holds more than
  // one object and ten references.
  limits.maxObjects = 5000;
  // Calls the compiler directly in order to pass its own limits. Going over the cap gives no scene
  // at all, not one cut short at 5000 objects.
  EXPECT_EQ(CompileScene(doc, DiskPrefabSource(), errors, false, limits), nullptr);
  // A single message shows that the expansion stops at the cap instead of reporting each further
  // object.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("more than 5000 objects"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace vesper::scenetest
