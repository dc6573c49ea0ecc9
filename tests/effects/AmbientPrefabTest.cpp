// The shipped ambient prefab, spawned into a level with a camera: it reads without authoring
// errors and each of its pieces does its job once the level runs.
#include <set>

#include "effects/ParitcleMoving.h"
#include "platform/core/Asset.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneManager.h"
#include "tests/effects/EffectsFixture.h"

using namespace vesper;
using vesper::test::EffectsTest;
using vesper::test::Near;

namespace {

constexpr const char* kPrefab = "prefabs/gameplay/Ambient.json";

class AmbientPrefabTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    // Has to be set before a test spawns kPrefab, which is given relative to this folder;
    // ValidateSceneFile gets the full path instead.
    AssetCache::SetContentRoot(VESPER_SOURCE_DIR "/content");
  }
};

TEST_F(AmbientPrefabTest, ValidatesClean) {
  std::vector<std::string> errors;
  EXPECT_TRUE(ValidateSceneFile(std::string(VESPER_SOURCE_DIR "/content/") + kPrefab, errors));
  for (const std::string& e : errors) ADD_FAILURE() << e;
}

TEST_F(AmbientPrefabTest, EveryPieceRunsInALevel) {
  SceneObject& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  // A yaw of 90 degrees turns the facing from +z to +x, which gives the {1, 0, 0} drift expected
  // once the dust is shown.
  cam.transform().SetEulerAngles({0, 90, 0});
  cam.AddComponent<Camera>();
  std::string error;
  SceneObject* ambient = world.System<SceneManager>().InstantiatePrefab(kPrefab, nullptr, &error);
  ASSERT_NE(ambient, nullptr) << error;
  Transform& root = ambient->transform();
  SceneObject& dust = root.Find("DriftingDust")->object();
  SceneObject& spark = root.Find("SparkFlash")->object();
  Transform& car = *root.Find("RollingCar");
  Transform& crate = *root.Find("SlidingCrate");
  Light& bulb = *root.Find("FlickerLamp1/Bulb")->object().GetComponent<Light>();
  // Starting points are copied before the first step because the transforms move in place. The
  // dust is also held through an ObjectRef, which can still be tested after the object is
  // destroyed, when `dust` must not be used.
  const Vec3 car0 = car.position(), crate0 = crate.position(), dust0 = dust.transform().position();
  ObjectRef dustRef = dust.ref();
  EXPECT_FALSE(dust.activeSelf());
  for (MeshRenderer* mr : ambient->GetComponentsInChildren<MeshRenderer>(true)) {
    EXPECT_TRUE(mr->mesh) << mr->object().Path();  // assets load lazily: ask for them here
    EXPECT_NE(mr->sharedMaterial(), nullptr) << mr->object().Path();
  }

  world.Step(kDt);  // first frame: the switch shows the dust and the spark
  ASSERT_TRUE(dust.activeInHierarchy());
  EXPECT_TRUE(Near(dust.GetComponent<ParitcleMoving>()->driftDirection(), {1, 0, 0}));
  EXPECT_TRUE(spark.activeSelf());

  std::set<float> intensities;
  const double start = world.time().time;
  // The small margin keeps rounding in the summed frame times from adding a frame: 2 s is 120
  // steps of 1/60 s.
  while (world.time().time - start < 2 - 1e-9) {
    world.Step(kDt);
    intensities.insert(bulb.intensity);
  }
  EXPECT_FALSE(spark.activeSelf()) << "the spark flashes once";
  // The sets must match exactly, so the run has to reach both switch states and a third intensity
  // fails.
  EXPECT_EQ(intensities, (std::set<float>{0, 5}));
  const float t = float(world.time().time - start);  // frames since the first one
  // `start` was read after the first frame but car0 before it, so one kDt is added back: at t = 2
  // the car has gone 4 * 2.0167 = 8.07 units.
  EXPECT_TRUE(Near(car.position(), car0 + Vec3{0, 0, 4 * (t + kDt)}));
  EXPECT_TRUE(Near(crate.position(), crate0 + Vec3{0, 0, 6 * (t + kDt)}));
  EXPECT_GT(dust.transform().position().x, dust0.x);

  // With the 2 s above this makes 4.1 s since the showing, just past the lifetime.
  Seconds(2.1);
  EXPECT_FALSE(dustRef) << "the dust outlived its 4 s";
  for (const LogLine& l : Log::Lines())
    if (l.level != LogLevel::Info) ADD_FAILURE() << l.text;
}

}  // namespace
