// Shared materials and a renderer's own copy; material files and their errors.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessProfile.h"

using namespace vesper;

// Covers how renderers share a material and how one is read from JSON. The first test follows a
// single material through two renderers: both draw it until one asks for a copy, and assigning
// another shared material drops that copy. The others parse JSON directly or load it by path
// through AssetCache, comparing pointers to show that one path gives one object. Tests that use
// content paths set the content root first. Failures are checked by message as well as by return
// value, down to the line and column.
TEST(Material, OwnCopyOnRequestLeavesOtherRenderersAlone) {
  auto shared = std::make_shared<Material>();
  shared->SetFloat("_DissolveAmount", 0);
  World w;
  auto& book = w.CreateObject("book").AddComponent<MeshRenderer>();
  auto& shelf = w.CreateObject("shelf").AddComponent<MeshRenderer>();
  book.SetSharedMaterial(shared);
  shelf.SetSharedMaterial(shared);

  // Before material() is asked for, both draw the shared one, and sharedMaterial() never copies.
  EXPECT_EQ(book.sharedMaterial(), shared.get());
  EXPECT_FALSE(book.hasOwnMaterial());

  // The first call to material() makes the copy, and later calls return the same pointer, so a
  // caller may keep it and go on writing through it.
  Material* own = book.material();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared.get());
  EXPECT_EQ(book.material(), own);  // copied once
  own->SetFloat("_DissolveAmount", 0.7f);
  // Both a named float and a plain field are changed, since the copy has to separate the two kinds
  // of storage from the shared material.
  own->color.a = 0.5f;
  EXPECT_FLOAT_EQ(book.drawnMaterial()->GetFloat("_DissolveAmount"), 0.7f);
  EXPECT_FLOAT_EQ(shelf.drawnMaterial()->GetFloat("_DissolveAmount"), 0.0f);
  EXPECT_FLOAT_EQ(shared->color.a, 1.0f);

  // Changing the shared material reaches everyone still drawing it.
  shared->SetColor("_Color", {1, 0, 0, 1});
  EXPECT_EQ(shelf.drawnMaterial()->color, (Color{1, 0, 0, 1}));
  // The own copy keeps the colour it had when it was made, with the alpha of 0.5 set above, so the
  // later red never reaches it.
  EXPECT_NE(book.drawnMaterial()->color, (Color{1, 0, 0, 1}));

  // A new shared material replaces the own copy.
  auto highlight = std::make_shared<Material>();
  // The pointer in own is not used past this call, because the renderer no longer has a copy
  // behind it.
  book.SetSharedMaterial(highlight);
  EXPECT_FALSE(book.hasOwnMaterial());
  EXPECT_EQ(book.drawnMaterial(), highlight.get());
}

TEST(Material, FilesShareOneMaterialPerPath) {
  AssetCache::SetContentRoot(VESPER_SOURCE_DIR "/content");
  MaterialRef a("materials/Book.mat.json"), b("materials/Book.mat.json");
  ASSERT_TRUE(a);
  // Equal pointers, not just equal contents: an edit through one reference is seen through the
  // other.
  EXPECT_EQ(a.Get(), b.Get());
  EXPECT_TRUE(a->HasFloat("_DissolveAmount"));
  EXPECT_TRUE(a->HasColor("_EdgeColor"));

  World w;
  auto& r = w.CreateObject("r").AddComponent<MeshRenderer>();
  std::string err;
  const FieldInfo* f = Registry::Instance().Find("MeshRenderer")->FindField("material");
  ASSERT_NE(f, nullptr);
  // Setting the field by reflection takes a path and ends at the same cached object as a, and
  // reading the field gives the path back.
  ASSERT_TRUE(f->set(r, AssetPath{"materials/Book.mat.json"}, err)) << err;
  EXPECT_EQ(r.sharedMaterial(), a.Get());
  EXPECT_EQ(f->get(r).As<AssetPath>()->path, "materials/Book.mat.json");
}

TEST(Material, ParsesColoursAndPropertiesAndNamesBadKeys) {
  Material m;
  std::string err;
  ASSERT_TRUE(Material::FromJson("m.mat.json", R"({"color": "#ff800040", "emission": [0.1, 0.2, 0.3],
      "texture": "textures/wood.png", "floats": {"_Cutoff": 0.5}, "colors": {"_Rim": [1, 1, 0, 1]}})",
                                 m, err))
      << err;
  // Hex colours are two digits a channel in the order r, g, b, a: 80 is 128 and 40 is 64, each
  // divided by 255.
  EXPECT_NEAR(m.color.g, 128 / 255.0f, 1e-6f);
  EXPECT_NEAR(m.color.a, 64 / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(m.GetColor("_EmissionColor").b, 0.3f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Cutoff"), 0.5f);
  EXPECT_EQ(m.GetColor("_Rim"), (Color{1, 1, 0, 1}));
  EXPECT_EQ(m.texture, "textures/wood.png");
  // Reading a float that was never set gives 0 and no error, so a caller who must tell the two
  // apart needs HasFloat.
  EXPECT_FLOAT_EQ(m.GetFloat("_Missing"), 0);
  // A material without maps keeps the plain defaults.
  EXPECT_EQ(m.normalMap, "");
  EXPECT_EQ(m.tiling, (Vec2{1, 1}));
  EXPECT_FLOAT_EQ(m.roughness, 0.6f);

  // A fresh material, so that nothing read from the first text can satisfy the checks below.
  Material maps;
  ASSERT_TRUE(Material::FromJson("m.mat.json", R"({"texture": "a.png", "normalMap": "n.png",
      "roughnessMap": "r.png", "roughness": 0.3, "metalness": 1, "tiling": [4, 2], "offset": [0.5, -1]})",
                                 maps, err))
      << err;
  EXPECT_EQ(maps.normalMap, "n.png");
  EXPECT_EQ(maps.roughnessMap, "r.png");
  EXPECT_FLOAT_EQ(maps.roughness, 0.3f);
  EXPECT_FLOAT_EQ(maps.metalness, 1);
  EXPECT_EQ(maps.tiling, (Vec2{4, 2}));
  EXPECT_EQ(maps.offset, (Vec2{0.5f, -1}));

  // The slot names a model's materials use are the fields drawn.
  Material named;
  named.SetTexture("_BumpMap", "n.png");
  named.SetTexture("_MetallicGlossMap", "r.png");
  named.SetFloat("_Metallic", 1);
  named.SetFloat("_Roughness", 0.25f);
  EXPECT_EQ(named.normalMap, "n.png");
  EXPECT_EQ(named.roughnessMap, "r.png");
  EXPECT_FLOAT_EQ(named.metalness, 1);
  EXPECT_FLOAT_EQ(named.roughness, 0.25f);
  // The alias works both ways: a write to the field is seen through the slot name, just as the
  // named writes above reached the fields.
  named.normalMap = "m.png";
  EXPECT_EQ(named.GetTexture("_BumpMap"), "m.png");
  EXPECT_TRUE(named.HasFloat("_Roughness"));
  // Aliased names leave no entry in the generic maps, so there is no second value that could drift
  // from the field.
  EXPECT_TRUE(named.textures().empty() && named.floats().empty());

  // Each entry pairs a text with a fragment its error must contain. Lines and columns count from
  // 1. A wrong value is placed at the value, as in 2:25 for "half", while an unknown key is placed
  // at the key, as in 2:3 after two spaces.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"colour": [1, 1, 1]})", "unknown key \"colour\""},
      {R"({"color": [1, 1]})", "color: expected a colour"},
      {R"({"color": "#12345"})", "color: expected a colour"},
      {R"({"floats": {"_Cutoff": "half"}})", "floats._Cutoff: expected a number"},
      {R"({"colors": {"_Rim": 3}})", "colors._Rim"},
      {R"({"normalMap": 3})", "normalMap: expected an image path"},
      {R"({"roughness": 1.5})", "roughness: expected a number in [0, 1]"},
      {R"({"tiling": [2]})", "tiling: expected [x, y]"},
      {R"({"offset": [0, "a"]})", "offset: expected [x, y]"},
      {"[1, 2]", "expected a JSON object"},
      {"{\n\"color\": [1,,]}", "m.mat.json:2:13: syntax error"},
      {"{\"name\": \"Rim\",\n  \"floats\": {\"_Cutoff\": \"half\"}}",
       "m.mat.json:2:25: floats._Cutoff: expected a number"},
      {"{\"name\": \"Rim\",\n  \"colour\": []}", "m.mat.json:2:3: unknown key \"colour\""},
      {"{\n\"color\": [1e999, 0, 0]}", "m.mat.json:2:11: number overflow"},
  };
  for (auto [text, expect] : bad) {
    Material x;
    EXPECT_FALSE(Material::FromJson("m.mat.json", text, x, err)) << text;
    EXPECT_NE(err.find(expect), std::string::npos) << text << " -> " << err;
  }
}

TEST(Material, EveryShippedMaterialLoads) {
  AssetCache::SetContentRoot(VESPER_SOURCE_DIR "/content");
  // The names are listed by hand, so a material added to the content folder is tested only once it
  // is named here.
  for (const char* name :
       {"Wall", "WoodFloor", "Book", "NunBody", "NunFace", "Highlight", "Decal", "LampGlow", "Metal"}) {
    std::string err;
    EXPECT_TRUE(AssetCache::Load<Material>(std::string("materials/") + name + ".mat.json", &err))
        << name << ": " << err;
  }
}

// Through the asset cache, as a scene reaches them, a broken material or profile names its own
// file, line and column.
TEST(Material, CacheErrorsNameTheFileLineAndColumn) {
  const std::string dir = testing::TempDir();
  const std::string material = dir + "/vesper_broken.mat.json", profile = dir + "/vesper_broken.profile.json";
  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // opens it.
  std::ofstream(material) << "{\"name\": \"Broken\",\n  \"floats\": {\"_Cutoff\": true}}";
  std::ofstream(profile) << "{\n\n  \"lensFlare\": {}}";
  std::string err;
  EXPECT_FALSE(AssetCache::Load<Material>(material, &err));
  // rfind from position 0 matches only at the start, so the message must begin with the path and
  // not merely mention it.
  EXPECT_EQ(err.rfind(material + ":2:25: floats._Cutoff", 0), 0u) << err;
  EXPECT_FALSE(AssetCache::Load<PostProcessProfile>(profile, &err));
  EXPECT_EQ(err.rfind(profile + ":3:3: unknown key \"lensFlare\"", 0), 0u) << err;
}
