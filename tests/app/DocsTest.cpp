// The docs a newcomer reads first stay true to the build: every playtest verb the build knows
// is in the verb table of docs/playtest-scripts.md.
#include <gtest/gtest.h>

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

}  // namespace
