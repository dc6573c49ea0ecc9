// A level's bot plan: the steps `vesper bot` carries out to win the level and to lose it, read
// from content/levels/ActivityNN.plan.json (format in docs/levels.md). Steps name objects with
// the playtest scripts' OBJECT syntax and are resolved only when the step runs, so a plan parses
// without a world.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace vesper::app {

/// What an `until` step waits for.
struct BotCondition {
  enum class Kind { Shown, Hidden, Gone, Log, Held, Near };
  Kind kind = Kind::Shown;
  std::string object;  ///< Shown, Hidden, Gone, Held (empty: nothing held), Near
  std::string text;    ///< Log: a line containing this, written while the step runs
  float within = 2;    ///< Near: metres between the player and the object, on the ground plane
};

struct BotStep {
  enum class Kind { Walk, Trail, Aim, Tap, Press, Hold, Wait, Until, Chase };
  Kind kind = Kind::Wait;
  std::string target;            ///< an OBJECT: walk, trail (empty: the level's trail), aim, tap, hold, chase
  std::optional<Vec3> point;     ///< walk to a point instead of an object
  float within = 0.5f;           ///< walk, chase: arrival distance on the ground plane, metres
  float seconds = 0;             ///< wait, hold: game seconds (unscaled)
  std::optional<float> timeout;  ///< game seconds before the step counts as stuck; unset: the kind's default
  int times = 1;                 ///< tap: how many taps, a frame apart
  std::string key;               ///< press: a key name as the `press` verb takes it
  BotCondition condition;        ///< until
  int line = 0;                  ///< where the step starts in the plan file (1-based; 0: a built-in plan)
  std::string text;              ///< the step in a few words, for reports: "walk BrassKey"
};

struct BotPlan {
  std::string file;  ///< as given, for reports; "(the level's trail)" for the built-in plan
  int activity = -1;
  std::vector<BotStep> win, lose;
};

/// Parses a plan's text. False with `error` = "FILE:LINE:COL: what is wrong" on malformed JSON,
/// an unknown key, a step without exactly one action, a value of the wrong kind or an unknown
/// key name.
bool ParseBotPlan(const std::string& file, std::string_view text, BotPlan& plan, std::string& error);
/// Reads and parses a plan file; a missing file is an error naming it.
bool LoadBotPlan(const std::string& path, BotPlan& plan, std::string& error);

/// The plan used for a level without a plan file: win by walking the level's guidance trail and
/// into its goal `GoalNN`; lose by waiting for the nun's release and walking up to her.
BotPlan DefaultBotPlan(int activity);

/// "Activity07.plan.json": the plan file name of an activity index.
std::string BotPlanFileName(int activity);

}  // namespace vesper::app
