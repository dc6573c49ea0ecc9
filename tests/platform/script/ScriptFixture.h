// Test components and a helper that runs script text against a world built in code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Playable.h"
#include "platform/core/Registry.h"
#include "platform/core/TextSource.h"
#include "platform/core/World.h"
#include "platform/script/PlaytestScript.h"
#include "platform/script/ScriptRunner.h"

namespace scripttest {

// Provides the component types and the run helper that script tests share. RegisterTestTypes
// exposes the fields and small setters of Probe by name, so that queries and scripts can reach
// them. A test registers the types, builds a world, and then resolves queries or passes a script
// to RunScript, which parses it, runs it at a fixed frame length and returns the outcome as a
// ScriptRun.
enum class Mood { Calm, Scared };

class Probe : public vesper::Component, public vesper::Playable, public vesper::TextSource {
 public:
  int count = 0;
  float level = 0;
  bool armed = false;
  std::string label;
  Mood mood = Mood::Calm;
  vesper::ObjectRef target;
  std::vector<vesper::ObjectRef> targets;
  vesper::Vec3 offset{};
  // Not registered as a field, so only C++ code can set it; IsPlaying simply returns it.
  bool playing = false;

  void Bump() { ++count; }
  void Add(int n) { count += n; }
  void SetLevel(float f) { level = f; }
  void SetLabel(std::string s) { label = std::move(s); }
  void SetArmed(bool b) { armed = b; }
  void Aim(vesper::ObjectRef o) { target = o; }
  void SetMood(Mood m) { mood = m; }
  bool IsPlaying() const override { return playing; }
  // Returns label, so SetLabel also changes the text reported as displayed.
  std::string DisplayedText() const override { return label; }
};

/// A subtype: counts as a Probe for "@Probe" and "call Probe.X".
class LoudProbe : public Probe {};

inline void RegisterTestTypes() {
  auto& r = vesper::Registry::Instance();
  r.RegisterEnum<Mood>("Mood", {{"Calm", 0}, {"Scared", 1}});
  r.Register<Probe>("Probe")
      .Field("count", &Probe::count)
      .Field("level", &Probe::level)
      .Field("armed", &Probe::armed)
      .Field("label", &Probe::label)
      .Field("mood", &Probe::mood)
      .Field("target", &Probe::target)
      .Field("targets", &Probe::targets)
      .Field("offset", &Probe::offset)
      .Op("Bump", &Probe::Bump)
      .Op("Add", &Probe::Add)
      .Op("SetLevel", &Probe::SetLevel)
      .Op("SetLabel", &Probe::SetLabel)
      .Op("SetArmed", &Probe::SetArmed)
      .Op("Aim", &Probe::Aim)
      .Op("SetMood", &Probe::SetMood);
  // Naming Probe as the base is what ties the subtype to it in the registry; LoudProbe adds no
  // fields or operations.
  r.Register<LoudProbe, Probe>("LoudProbe");
}

struct ScriptRun {
  int failures = 0;
  bool stoppedEarly = false;
  std::vector<std::string> reports;
};

/// Parses (expecting success) and runs `text` at 1/60 s frames.
inline ScriptRun RunScript(vesper::World& world, const std::string& text, bool failFast = false,
                           std::optional<uint64_t> frameBudget = std::nullopt) {
  vesper::PlaytestScript script;
  std::string error;
  // An ASSERT cannot be used in a function that returns a value, so a parse error is recorded and
  // the run still goes ahead.
  EXPECT_TRUE(script.Parse(text, "t.vps", &error)) << error;
  vesper::FixedStepContext ctx(world, 1.0f / 60);
  ctx.SetFrameBudget(frameBudget);
  // Declared before the run because the report callback appends to it by reference.
  ScriptRun run;
  auto result =
      vesper::RunPlaytest(script, ctx, failFast, [&](const std::string& line) { run.reports.push_back(line); });
  run.failures = result.failures;
  run.stoppedEarly = result.stoppedEarly;
  return run;
}

}  // namespace scripttest
