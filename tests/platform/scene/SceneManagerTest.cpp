// Loading scenes by name: replacement at the end of the frame, objects that survive, background
// loads with held activation, a named load superseding a waiting background one, and bad input
// that must never crash.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/audio/AudioModule.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Random.h"
#include "tests/platform/scene/SceneTestSupport.h"

namespace vesper::scenetest {
namespace {

// Requests scene loads, steps the world by hand and checks which objects exist after each step.
// Most tests begin with LoadNow("Menu"), so the presence of MenuRoot tells whether the old scene
// still stands. The usual order is to request a load, set allowSceneActivation if it is to be
// held, step, then check. Loops that wait for the worker are bounded by a frame count, so a load
// that stalls ends in a failed expectation instead of an endless wait.
constexpr float kDt = 1.0f / 60;

class SceneManagerTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    // Only Keeper carries the survival mark, not KeeperChild, so finding the child after a load
    // shows that a survivor keeps its subtree.
    WriteScene("Menu", R"({"objects": [{"name": "MenuRoot"},
      {"name": "Keeper", "survivesSceneLoad": true, "children": [{"name": "KeeperChild"}]}]})");
    // The label makes TestTarget::OnCreate record "level.create", which lets a test count how
    // often this scene was built.
    WriteScene("Level", R"({"objects": [{"name": "LevelRoot", "components": [{"type": "TestTarget",
      "fields": {"label": "level"}}]}]})");
  }
};

TEST_F(SceneManagerTest, LoadSceneReplacesAtTheEndOfTheFrameAndKeepsSurvivors) {
  ASSERT_TRUE(scenes().LoadNow("Menu"));
  // The trace stays on from the request through the step, the span in which the "loaded" line
  // checked below is expected.
  Log::EnableTrace(true);
  scenes().LoadScene("Level");
  EXPECT_NE(world.FindObject("MenuRoot"), nullptr);  // not before the frame ends
  world.Step(kDt);
  Log::EnableTrace(false);
  EXPECT_EQ(world.FindObject("MenuRoot"), nullptr);
  EXPECT_NE(world.FindObject("LevelRoot"), nullptr);
  EXPECT_NE(world.FindObject("KeeperChild"), nullptr);
  EXPECT_EQ(world.sceneName(), "Level");
  EXPECT_EQ(scenes().currentScene(), "Level");
  EXPECT_TRUE(LogHas("scene \"Level\" loaded"));

  // The survivor is not duplicated when its own scene is loaded again; a fresh copy appears.
  scenes().LoadScene("Menu");
  world.Step(kDt);
  int keepers = 0;
  // The comma operator adds 0 or 1 to the count and then returns true, so the visit goes on to the
  // next object.
  world.ForEachObject([&](SceneObject& o) { return keepers += o.name() == "Keeper", true; });
  EXPECT_EQ(keepers, 2);
}

TEST_F(SceneManagerTest, UnknownOrBrokenScenesAreLoggedAndIgnored) {
  ASSERT_TRUE(scenes().LoadNow("Menu"));
  scenes().LoadScene("Nowhere");
  // Checked before any step: a missing file is reported by the call itself, while the broken one
  // below gets a step first.
  EXPECT_TRUE(LogHas("scene \"Nowhere\" not found (content/scenes/Nowhere.json)"));
  WriteScene("Broken", R"({"objects": [{"tag": "Nope"}]})");
  scenes().LoadScene("Broken");
  world.Step(kDt);
  // Columns count from 1 and point at the offending value: in this one-line file the opening quote
  // of "Nope" is character 22.
  EXPECT_TRUE(LogHas("content/scenes/Broken.json:1:22: unknown tag \"Nope\""));
  EXPECT_NE(world.FindObject("MenuRoot"), nullptr);
  EXPECT_EQ(scenes().currentScene(), "Menu");
  std::string err;
  // LoadNow reports failure through its result and err, with the same wording that LoadScene puts
  // in the log.
  EXPECT_FALSE(scenes().LoadNow("Nowhere", &err));
  EXPECT_EQ(err, "scene \"Nowhere\" not found (content/scenes/Nowhere.json)");
}

// A scene big enough that parsing spans frames often; the checks below hold either way.
std::string BigScene(int objects) {
  std::string text = "{\"objects\": [\n";
  // The separator goes before each object except the first, so the list has no trailing comma.
  // Names run from o0, so 3000 objects end with o2999, the one the test looks for.
  for (int i = 0; i < objects; ++i)
    text += std::string(i ? ",\n" : "") + "{\"name\": \"o" + std::to_string(i) +
            "\", \"position\": [1.5, 2.25, 3.125], \"components\": [{\"type\": \"TestTarget\", \"fields\": "
            "{\"label\": \"x\"}}]}";
  return text + "]}";
}

TEST_F(SceneManagerTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  ASSERT_TRUE(scenes().LoadNow("Menu"));
  WriteScene("Big", BigScene(3000));
  auto op = scenes().LoadSceneAsync("Big");
  // Held before the first step; otherwise the scene could activate as soon as parsing ends, and
  // the checks on the old scene would fail.
  op->allowSceneActivation = false;
  size_t before = world.objectCount();
  float last = 0;
  for (int frame = 0; frame < 2000 && op->progress < 0.9f; ++frame) {
    world.Step(kDt);
    // Progress may stand still between frames but must not go back.
    EXPECT_GE(op->progress, last);
    last = op->progress;
    EXPECT_EQ(world.objectCount(), before);  // the worker creates nothing
    // A step advances the world by kDt without waiting that long, so the sleep gives the worker
    // real time to parse.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Further frames show that 0.9 is a lasting hold and not a value caught in passing.
  for (int frame = 0; frame < 5; ++frame) world.Step(kDt);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_NE(world.FindObject("MenuRoot"), nullptr);
  EXPECT_EQ(world.objectCount(), before);

  op->allowSceneActivation = true;
  // One step is enough here, because parsing is already over and only activation is left.
  world.Step(kDt);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1);
  EXPECT_EQ(world.FindObject("MenuRoot"), nullptr);
  EXPECT_NE(world.FindObject("o2999"), nullptr);
  EXPECT_NE(world.FindObject("Keeper"), nullptr);
  EXPECT_EQ(scenes().currentScene(), "Big");
}

namespace {
// Waits for a background load from an object that survives it, as a loading screen does.
class LoadWaiter : public Component {
 public:
  std::shared_ptr<AsyncOperation> op;
  // Stays empty while the routine is suspended and gains one entry when it resumes.
  std::vector<std::string> seen;
  Routine Run() {
    co_await op;
    // Looks for the new scene's object at the moment of resuming, so a wake-up ahead of activation
    // is recorded as "too early".
    seen.push_back(op->isDone && world().FindObject("LevelRoot") ? "level in place" : "too early");
  }
};
}  // namespace

TEST_F(SceneManagerTest, RoutineWaitingOnALoadResumesOnceTheSceneIsInPlace) {
  ASSERT_TRUE(scenes().LoadNow("Menu"));
  SceneObject& screen = world.CreateObject("LoadingScreen");
  // Without this the load would remove the screen along with the old scene, and the waiter
  // reference used below would dangle.
  screen.SetSurvivesSceneLoad(true);
  auto& waiter = screen.AddComponent<LoadWaiter>();
  // Must be set before StartRoutine, since Run awaits op as its first action.
  waiter.op = scenes().LoadSceneAsync("Level");
  waiter.op->allowSceneActivation = false;
  waiter.StartRoutine(waiter.Run());
  for (int frame = 0; frame < 200 && waiter.op->progress < 0.9f; ++frame) {
    world.Step(kDt);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Gives the routine one more frame in which it could wrongly resume at the hold.
  world.Step(kDt);
  EXPECT_TRUE(waiter.seen.empty());  // held back at 0.9: still waiting
  waiter.op->allowSceneActivation = true;
  for (int frame = 0; frame < 3; ++frame) world.Step(kDt);
  // Comparing the whole list also proves that the routine resumed exactly once.
  EXPECT_EQ(waiter.seen, std::vector<std::string>{"level in place"});
}

TEST_F(SceneManagerTest, AsyncLoadWithActivationAllowedCompletesOnItsOwn) {
  // allowSceneActivation is left untouched, so this covers the default, and no scene is loaded
  // beforehand.
  auto op = scenes().LoadSceneAsync("Level");
  for (int frame = 0; frame < 2000 && !op->isDone; ++frame) {
    world.Step(kDt);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_TRUE(op->isDone);
  // A single event means the scene's component was created once, not once per stage of the load.
  EXPECT_EQ(Events(), (std::vector<std::string>{"level.create"}));
}

TEST_F(SceneManagerTest, NamedLoadSupersedesAWaitingAsyncLoad) {
  ASSERT_TRUE(scenes().LoadNow("Menu"));
  auto op = scenes().LoadSceneAsync("Level");
  op->allowSceneActivation = false;
  world.Step(kDt);
  scenes().LoadScene("Menu");
  world.Step(kDt);
  // Allowing activation after the named load has run shows that the superseded operation cannot
  // come back to life.
  op->allowSceneActivation = true;
  // Twenty frames with 0.5 ms sleeps leave at least 10 ms for a late worker result to turn up and
  // be wrongly applied.
  for (int frame = 0; frame < 20; ++frame) {
    world.Step(kDt);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(world.FindObject("LevelRoot"), nullptr);
  EXPECT_EQ(scenes().currentScene(), "Menu");
}

TEST_F(SceneManagerTest, AsyncLoadOfABrokenSceneNeverCompletes) {
  ASSERT_TRUE(scenes().LoadNow("Menu"));
  WriteScene("Broken", "{\"objects\": [");
  auto op = scenes().LoadSceneAsync("Broken");
  // Waits for the log line, because a failed load never sets isDone. The text is 13 characters
  // long, so the error at column 14 lies just past its end.
  for (int frame = 0; frame < 200 && !LogHas("Broken.json:1:14"); ++frame) {
    world.Step(kDt);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  world.Step(kDt);
  EXPECT_TRUE(LogHas("content/scenes/Broken.json:1:14: syntax error"));
  EXPECT_FALSE(op->isDone);
  EXPECT_NE(world.FindObject("MenuRoot"), nullptr);
}

// The worker of an asynchronous load also checks the scene and makes the clips it names, so
// activation only builds objects: the clip is made before activation is allowed, and the
// source that plays on awake gets that clip rather than making another.
TEST_F(SceneManagerTest, AsyncLoadMakesItsClipsBeforeActivation) {
  // Needed before the load, since the scene file names the SoundSource type.
  RegisterAudioModule();
  // The folder lies in the scratch directory that SetUp has just recreated, so no clip from an
  // earlier run can stand in for making one.
  ClipCache::SetFolder((std::filesystem::current_path() / "clip-cache").string());
  std::filesystem::create_directories("content/sounds");
  std::ofstream("content/sounds/hum.sfx.json") << R"({"duration": 2, "layers": [{"type": "tone", "frequency": 97}]})";
  WriteScene("Humming", R"({"objects": [{"name": "Speaker", "components": [{"type": "SoundSource",
    "fields": {"clip": "sounds/hum.sfx.json", "playOnAwake": true, "loop": true}}]}]})");
  ASSERT_TRUE(scenes().LoadNow("Menu"));
  // The counter is static and may already include clips from other tests, so only the difference
  // is compared.
  const int made = ClipCache::synthesisCount();
  auto op = scenes().LoadSceneAsync("Humming");
  op->allowSceneActivation = false;
  for (int frame = 0; frame < 2000 && op->progress < 0.9f; ++frame) {
    world.Step(kDt);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // At the hold the clip has been made although its Speaker object does not exist yet.
  EXPECT_EQ(ClipCache::synthesisCount(), made + 1);
  EXPECT_EQ(world.FindObject("Speaker"), nullptr);
  op->allowSceneActivation = true;
  world.Step(kDt);
  ASSERT_TRUE(op->isDone);
  SceneObject* speaker = world.FindObject("Speaker");
  ASSERT_NE(speaker, nullptr);
  EXPECT_TRUE(speaker->GetComponent<SoundSource>()->isPlaying());
  EXPECT_EQ(ClipCache::synthesisCount(), made + 1);
  ClipCache::SetFolder("");
}

// AddFromFile takes a path instead of a scene name, and adds objects without removing any or
// changing currentScene.
TEST_F(SceneManagerTest, AddFromFileKeepsTheCurrentScene) {
  ASSERT_TRUE(scenes().LoadNow("Menu"));
  std::string err;
  ASSERT_TRUE(scenes().AddFromFile("content/scenes/Level.json", &err)) << err;
  EXPECT_NE(world.FindObject("MenuRoot"), nullptr);
  EXPECT_NE(world.FindObject("LevelRoot"), nullptr);
  EXPECT_EQ(scenes().currentScene(), "Menu");
}

// Mangled copies of a valid scene must give errors or load, never crash or hang.
TEST_F(SceneManagerTest, MangledScenesNeverCrash) {
  Write("prefabs/P.json", R"({"objects": [{"id": "p", "components": [{"type": "TestTarget"}]}]})");
  // Mixes ids, references, a prefab with overrides, an enum, lists and callbacks, so that random
  // edits reach many kinds of input. "b/p" names object p inside the prefab instance b.
  const std::string base = R"({"objects": [
    {"id": "a", "name": "A", "tag": "Player", "layer": 8, "rotation": [0, 0, 0, 1],
     "components": [{"type": "TestProbe", "fields": {"count": 1, "mode": "Run", "tint": [1, 0, 0],
       "target": {"ref": "b/p", "component": "TestTarget"}, "list": [{"ref": "a"}],
       "onHit": [{"target": "b/p", "component": "TestTarget", "op": "Add", "arg": 2}]}}],
     "children": [{"id": "c", "active": false}]},
    {"id": "b", "prefab": "prefabs/P.json", "overrides": {"p": {"fields": {"TestTarget": {"hits": 3}}}}}
  ]})";
  WriteScene("Base", base);
  // The unedited text has to load, or the rejections below would say nothing about the edits.
  ASSERT_TRUE(scenes().LoadNow("Base"));
  // A fixed seed gives the same edits in each run, so a failing round can be repeated.
  Random rng(7);
  const char pieces[] = "{}[]\":,0-1.e\"\\ ntrufalsAb/ref";
  int loaded = 0;
  for (int round = 0; round < 400; ++round) {
    std::string text = base;
    // With at most 4 edits of at most 20 characters, no more than 80 are erased, far fewer than
    // base holds, so the text never becomes empty.
    int edits = rng.Range(1, 4);
    for (int e = 0; e < edits; ++e) {
      size_t at = size_t(rng.Range(0, int(text.size())));
      switch (rng.Range(0, 3)) {
        // erase stops at the end of the string when fewer characters remain than asked for.
        case 0: text.erase(at, size_t(rng.Range(1, 20))); break;
        case 1: text.insert(at, 1, pieces[rng.Range(0, int(sizeof(pieces) - 1))]); break;
        default: text[at] = pieces[rng.Range(0, int(sizeof(pieces) - 1))]; break;
      }
    }
    WriteScene("Mangled", text);
    std::string err;
    if (scenes().LoadNow("Mangled", &err)) {
      ++loaded;
    } else {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test:
      // the error must open with a path.
      EXPECT_EQ(err.rfind("content/scenes/", 0), 0u) << err;
    }
  }
  // Some edits, such as a changed letter in a name, leave a valid scene. At least one round must
  // be rejected, though.
  EXPECT_LT(loaded, 400);
}

}  // namespace
}  // namespace vesper::scenetest
