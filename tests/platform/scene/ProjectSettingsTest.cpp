// Project settings: built-in defaults, layer look-ups and masks, and loading project.json.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/scene/ProjectSettings.h"

namespace vesper {
namespace {

// The stream is a temporary, destroyed at the end of its statement, so the text is flushed and the
// file closed before the path is returned and read. Calling it again with the same name overwrites
// that file. Callers keep the path because Load's messages start with it.
std::string WriteTemp(const std::string& name, const std::string& text) {
  auto path = std::filesystem::temp_directory_path() / ("vesper-project-" + name + ".json");
  std::ofstream(path) << text;
  return path.string();
}

TEST(ProjectSettingsTest, DefaultsHoldTheGameLayersAndTags) {
  // Load replaces what Get returns for the whole process, so this test relies on no earlier test
  // having loaded a file with other layers or tags.
  const auto& s = ProjectSettings::Get();
  EXPECT_EQ(s.LayerIndex("Default"), 0);
  EXPECT_EQ(s.LayerIndex("Ignore Raycast"), 2);
  EXPECT_EQ(s.LayerIndex("PickableObject"), 8);
  EXPECT_EQ(s.LayerIndex("OpenableObject"), 10);
  EXPECT_EQ(s.LayerIndex("Nope"), -1);
  EXPECT_EQ(s.LayerIndex(""), -1);  // unnamed layers are not found by an empty name
  EXPECT_EQ(s.LayerName(5), "UI");
  EXPECT_EQ(s.LayerName(3), "");
  EXPECT_EQ(s.LayerName(32), "");
  EXPECT_EQ(s.LayerName(-1), "");
  for (const char* tag : {"Untagged", "Player", "Nun", "Axe", "DOOR", "DRAWER", "MainCamera", "GameController"})
    EXPECT_TRUE(s.HasTag(tag)) << tag;
  EXPECT_FALSE(s.HasTag("door"));
  EXPECT_FALSE(s.appIdentifier().empty());
}

TEST(ProjectSettingsTest, LayerMaskTakesNamesAndNumbers) {
  const auto& s = ProjectSettings::Get();
  // The mask has one bit per layer index: 8 and 10 give 256 + 1024 = 1280.
  EXPECT_EQ(s.LayerMask({"PickableObject", "OpenableObject"}), (1u << 8) | (1u << 10));
  EXPECT_EQ(s.LayerMask({"31", "0"}), (1u << 31) | 1u);
  // Entries that name no layer add no bit instead of failing. "8x" must not be read as 8, which
  // would give 256.
  EXPECT_EQ(s.LayerMask({"32", "-1", "Nope", "8x"}), 0u);
}

TEST(ProjectSettingsTest, ShippedProjectFileLoads) {
  std::string err;
  ASSERT_TRUE(ProjectSettings::Load(std::string(VESPER_SOURCE_DIR) + "/content/project.json", &err)) << err;
  EXPECT_EQ(ProjectSettings::Get().LayerIndex("OpenableObject"), 10);
  EXPECT_EQ(ProjectSettings::Get().appIdentifier(), "com.vesper.horror");
}

TEST(ProjectSettingsTest, BadFilesKeepTheSettingsAndNameThePlace) {
  // Builds 33 names, L0 to L32, one more than a 32-bit mask has bits. The error points at the
  // list's opening bracket in column 12, not at the extra name.
  std::string tooMany = "{\"layers\": [";
  for (int i = 0; i < 33; ++i) tooMany += std::string(i ? "," : "") + "\"L" + std::to_string(i) + "\"";
  tooMany += "]}";
  struct Case {
    std::string name, text;
    std::string expected;  // what follows the path
  };
  const Case cases[] = {
      {"syntax", "{\n  \"tags\": [\"A\",]\n}", ":2:16: syntax error"},
      {"overflow", "{\n  \"tags\": [1e999]\n}", ":2:12: number overflow"},
      {"notobject", "[1]", ":1:1: expected an object at the top level"},
      {"layertype", R"({"layers": ["Default", 3]})", ":1:24: \"layers\"[1]: expected a string"},
      {"toomany", tooMany, ":1:12: \"layers\": 33 names, at most 32"},
      {"numbername", R"({"layers": ["Default", "7"]})", ":1:24: \"layers\"[1]: a layer name cannot be a number"},
      {"duplayer", R"({"layers": ["Default", "Default"]})", ":1:24: \"layers\"[1]: \"Default\" is already layer 0"},
      {"emptytag", R"({"tags": ["Player", ""]})", ":1:21: \"tags\"[1]: expected a non-empty string"},
      {"unknown", R"({"layres": []})", ":1:2: unknown setting \"layres\""},
  };
  for (const Case& c : cases) {
    std::string path = WriteTemp(c.name, c.text), err;
    EXPECT_FALSE(ProjectSettings::Load(path, &err)) << c.name;
    // Compares only as much of the message as the case spells out, since a syntax error carries
    // further parser detail after it.
    EXPECT_EQ(err.substr(0, path.size() + c.expected.size()), path + c.expected) << c.name << ": " << err;
    EXPECT_EQ(ProjectSettings::Get().LayerIndex("PickableObject"), 8) << c.name;
  }
  std::string err;
  EXPECT_FALSE(ProjectSettings::Load("/nonexistent/project.json", &err));
  EXPECT_EQ(err, "/nonexistent/project.json: cannot open the file");
}

TEST(ProjectSettingsTest, LoadedTagsAlwaysKeepUntagged) {
  std::string err;
  ASSERT_TRUE(ProjectSettings::Load(WriteTemp("tags", R"({"tags": ["Player", "Player", "Lamp"]})"), &err)) << err;
  // The file lists neither "Untagged" nor unique tags: "Untagged" is put first, and the second
  // "Player" is dropped.
  EXPECT_EQ(ProjectSettings::Get().tags(), (std::vector<std::string>{"Untagged", "Player", "Lamp"}));
  // Puts the shipped settings back, since the three tags loaded above would otherwise stay in
  // force for later tests in this process.
  ASSERT_TRUE(ProjectSettings::Load(std::string(VESPER_SOURCE_DIR) + "/content/project.json", &err)) << err;
}

}  // namespace
}  // namespace vesper
