// The docs a newcomer reads first stay true to the build: every playtest verb the build knows
// is in the verb table of docs/playtest-scripts.md, and the complete example of
// docs/scene-format.md passes `vesper validate` as it stands in the doc.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/script/ScriptVerbs.h"

namespace {

std::string ReadDoc(const std::string& name) {
  std::ifstream in(std::string(VESPER_SOURCE_DIR) + "/docs/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DocsTest, PlaytestScriptsDocumentsEveryVerbTheBuildKnows) {
  const std::string doc = ReadDoc("playtest-scripts.md");
  ASSERT_FALSE(doc.empty());
  ASSERT_GT(vesper::ScriptVerbs::All().size(), 20u);  // the builtin and the input verbs
  for (const vesper::ScriptVerb* v : vesper::ScriptVerbs::All()) {
    // A table row's verb, with its arguments or alone: "| `tap OBJECT`", "/ `expect hidden OBJECT`".
    const bool listed =
        doc.find("`" + v->name + " ") != std::string::npos || doc.find("`" + v->name + "`") != std::string::npos;
    EXPECT_TRUE(listed) << v->usage;
  }
}

// The first ```json block after `heading`, or "" when the doc has none there.
std::string JsonBlockAfter(const std::string& doc, const std::string& heading) {
  const size_t at = doc.find(heading);
  if (at == std::string::npos) return "";
  const std::string open = "```json\n";
  const size_t begin = doc.find(open, at);
  if (begin == std::string::npos) return "";
  const size_t end = doc.find("\n```", begin + open.size());
  if (end == std::string::npos) return "";
  return doc.substr(begin + open.size(), end + 1 - (begin + open.size()));
}

TEST(DocsTest, SceneFormatCompleteExampleValidates) {
  const std::string example = JsonBlockAfter(ReadDoc("scene-format.md"), "## A complete example");
  ASSERT_FALSE(example.empty()) << "no ```json block under \"## A complete example\"";
  // The example is meant to show every feature the doc describes; a block cut down to nothing
  // would validate trivially.
  for (const char* feature : {"\"prefab\"", "\"overrides\"", "\"component\"", "\"onClick\"", "\"op\"",
                              "\"survivesSceneLoad\"", "\"active\"", "\"layer\"", "\"tag\""})
    EXPECT_NE(example.find(feature), std::string::npos) << feature;

  // Validated by the built executable from the repository root, so prefab and asset paths in the
  // example resolve against the project's own content/.
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / ("vesper-docs-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path scene = dir / "CompleteExample.json";
  std::ofstream(scene) << example;
  const fs::path out = dir / "out";
  const std::string cmd = "cd '" VESPER_SOURCE_DIR "' && '" VESPER_BINARY "' validate '" + scene.string() + "' >'" +
                          out.string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  fs::remove_all(dir);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << text.str();
  EXPECT_NE(text.str().find(": ok"), std::string::npos) << text.str();
}

}  // namespace
