// Which areas see the eye: boxes in the area's own space, nesting, the empty area, and boxes the
// loader refuses.
#include <gtest/gtest.h>

#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderArea.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderScene.h"
#include "tests/platform/scene/SceneTestSupport.h"

using namespace vesper;

namespace {

// The nearest area of each mesh, and whether the eye at `eye` may draw it.
std::vector<bool> Drawn(const RenderScene& scene, const Vec3& eye) {
  std::vector<char> sees;
  scene.AreasSeeing(eye, sees);
  std::vector<bool> out;
  for (const auto& m : scene.meshes()) out.push_back(m.area < 0 || sees[size_t(m.area)]);
  return out;
}

}  // namespace

TEST(RenderArea, ContentsAreDrawnOnlyFromInsideTheBoxesOfEveryAreaRoundThem) {
  World w;
  // The house stands 10 m along x and is turned half round, so its boxes must be read in its
  // own space: its local (0..4, 0..3, 0..4) is world (6..10, 0..3, -4..0).
  SceneObject& house = w.CreateObject("house");
  house.transform().SetPosition({10, 0, 0});
  house.transform().SetEulerAngles({0, 180, 0});
  auto& houseArea = house.AddComponent<RenderArea>();
  houseArea.boxes = {{{0, 0, 0}, {4, 3, 4}}, {{0, 0, 4}, {4, 3, 6}}};  // rooms, porch
  w.CreateObject("sofa", &house.transform()).AddComponent<MeshRenderer>();
  // Deeper in: the cellar's racks sit under a cellar area inside the house's.
  SceneObject& cellar = w.CreateObject("cellar", &house.transform());
  cellar.AddComponent<RenderArea>().boxes = {{{0, -3, 0}, {4, 3, 2}}};
  SceneObject& rack = w.CreateObject("rack", &cellar.transform());
  w.CreateObject("bottle", &rack.transform()).AddComponent<MeshRenderer>();
  // An area with no boxes holds nothing back; a mesh under no area is always drawn.
  SceneObject& open = w.CreateObject("open");
  open.AddComponent<RenderArea>();
  w.CreateObject("tree", &open.transform()).AddComponent<MeshRenderer>();
  w.CreateObject("well").AddComponent<MeshRenderer>();

  RenderScene scene(w);
  ASSERT_EQ(scene.meshes().size(), 4u);  // sofa, bottle, tree, well
  ASSERT_EQ(scene.areas().size(), 3u);
  struct Case {
    const char* where;
    Vec3 eye;
    std::vector<bool> drawn;
  };
  const Case cases[] = {
      {"in a room", {8, 1.6f, -3}, {true, false, true, true}},
      {"on the porch (second box)", {8, 1.6f, -5}, {true, false, true, true}},
      {"in the cellar part of the house", {8, 1.6f, -1}, {true, true, true, true}},
      {"in the yard", {2, 1.6f, 2}, {false, false, true, true}},
      // Inside the cellar's box but outside the house's (below its floor): the outer area wins.
      {"below the house", {8, -2, -1}, {false, false, true, true}},
      {"where the house would be unturned", {12, 1.6f, 3}, {false, false, true, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(Drawn(scene, c.eye), c.drawn) << c.where;

  // A disabled area holds nothing back.
  houseArea.SetEnabled(false);
  EXPECT_EQ(Drawn(RenderScene(w), {2, 1.6f, 2}), (std::vector<bool>{true, false, true, true}));
}

namespace vesper::scenetest {

class RenderAreaLoad : public SceneFixture {};

TEST_F(RenderAreaLoad, BoxesLoadAndBadOnesNameTheirPlace) {
  RegisterRenderModule();
  WriteScene("Good", R"({"objects": [{"name": "Cellar", "components": [{"type": "RenderArea",
      "fields": {"boxes": [[[-1, -3, -2], [1, -0.5, 2]], [[0, 0, 0], [0, 0, 0]]]}}]}]})");
  ASSERT_TRUE(scenes().LoadNow("Good"));
  SceneObject* cellar = world.FindObject("Cellar");
  ASSERT_NE(cellar, nullptr);
  const auto* area = cellar->GetComponent<RenderArea>();
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->boxes.size(), 2u);
  EXPECT_TRUE(area->Sees({0, -1, 0}));
  EXPECT_FALSE(area->Sees({0, 1, 0}));

  auto bad = [](const std::string& boxes) {
    return std::string(R"({"objects": [{"name": "Cellar", "components": [{"type": "RenderArea", )") +
           "\"fields\": {\"boxes\": " + boxes + "}}]}]}";
  };
  // Not boxes at all: the scene is refused and the one before stays.
  const std::pair<const char*, const char*> refused[] = {
      {R"([[[0, 0, 0], [1, 1, 1]], [[0, 0, 0]]])", "field \"boxes\"[1] of RenderArea: expected 2 entries, found 1"},
      {R"([[0, 0, 0], [1, 1, 1]])", "field \"boxes\"[0] of RenderArea: expected 2 entries, found 3"},
      {R"({"min": [0, 0, 0]})", "field \"boxes\" of RenderArea: expected a list"},
  };
  for (const auto& [boxes, expected] : refused) {
    WriteScene("Bad", bad(boxes));
    std::string err;
    EXPECT_FALSE(scenes().LoadNow("Bad", &err)) << boxes;
    EXPECT_EQ(err.rfind("content/scenes/Bad.json:1:", 0), 0u) << err;
    EXPECT_NE(err.find(expected), std::string::npos) << err;
    EXPECT_EQ(scenes().currentScene(), "Good") << boxes;
  }
  // A box turned inside out has the right shape, so the scene loads; the error names the place
  // and the area keeps no boxes, so its contents are drawn from everywhere rather than lost.
  WriteScene("Flipped", bad(R"([[[0, 0, 0], [1, 1, 1]], [[1, 0, 0], [0, 1, 1]]])"));
  Log::Clear();
  ASSERT_TRUE(scenes().LoadNow("Flipped"));
  EXPECT_TRUE(LogHas("content/scenes/Flipped.json:1:"));
  EXPECT_TRUE(LogHas("field \"boxes\" of RenderArea: [1]: the first corner must be the low one"));
  EXPECT_TRUE(world.FindObject("Cellar")->GetComponent<RenderArea>()->boxes.empty());
}

}  // namespace vesper::scenetest
