/*
 * Turns a JSON plan into the two step lists a bot carries out, one for winning a level and one for
 * losing it, or builds such a plan in code from the level's number. Parsing goes down by nesting:
 * the root object, each list, each step, the step's action, and for a waiting step its condition.
 * The first fault ends the parse, and its message with its place in the document travels up
 * through an error string that all levels share. Callers of the two parsing functions get either a
 * complete plan or their old one untouched. Each step also gets a short readable text.
 */
#include "app/headless/BotPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/input/Input.h"
#include "platform/scene/JsonDoc.h"
#include "platform/ui/UiScriptVerbs.h"

namespace vesper::app {

namespace {

// Reads one plan document, stopping at the first fault with the place it was found.
class PlanReader {
 public:
  // Keeps references to both arguments, so the document and the error string must outlive the
  // reader.
  PlanReader(const JsonDoc& doc, std::string& error) : doc_(doc), error_(error) {}

  // Fills the plan as it goes, so after a false return it may hold some of the lists; the callers
  // pass a scratch plan for that reason. A missing "activity" is accepted and leaves the plan's
  // default in place.
  bool Read(BotPlan& plan) {
    const JsonNode& root = doc_.root;
    if (!root.IsObject()) return Fail(root.offset, "a plan is an object with \"win\" and \"lose\" lists");
    // Keys, values and key offsets are parallel arrays, so one index serves all three. Faults in a
    // value point at the value, unknown keys at the key itself.
    for (size_t i = 0; i < root.keys.size(); ++i) {
      const std::string& key = root.keys[i];
      const JsonNode& v = root.items[i];
      if (key == "activity") {
        // The range check comes before the narrowing to int, so the cast cannot lose anything.
        if (v.kind != JsonNode::Kind::Int || v.i < 0 || v.i > 19)
          return Fail(v.offset, "\"activity\" is the level's activity index, a whole number from 0 to 19");
        plan.activity = int(v.i);
      } else if (key == "win" || key == "lose") {
        if (!ReadSteps(v, key, key == "win" ? plan.win : plan.lose)) return false;
      } else if (key != "note") {
        return Fail(root.keyOffsets[i], "unknown key \"" + key + "\" (a plan has activity, win, lose and note)");
      }
    }
    // With both lists missing the message names "win"; it names "lose" only when "win" is there.
    if (!root.Find("win") || !root.Find("lose"))
      return Fail(root.offset, std::string("the plan has no \"") + (root.Find("win") ? "lose" : "win") + "\" list");
    return true;
  }

 private:
  // Returns false so that a caller can write "return Fail(...)". Every caller gives up at once,
  // which is why the message of the first fault is never overwritten by a later one.
  bool Fail(uint32_t offset, const std::string& what) {
    error_ = doc_.Where(offset) + ": " + what;
    return false;
  }

  // An empty list is refused, so a plan that parses has at least one step for either outcome.
  bool ReadSteps(const JsonNode& list, const std::string& name, std::vector<BotStep>& out) {
    if (!list.IsArray()) return Fail(list.offset, "\"" + name + "\" is a list of steps");
    if (list.items.empty()) return Fail(list.offset, "\"" + name + "\" has no steps");
    for (const JsonNode& s : list.items) {
      BotStep step;
      if (!ReadStep(s, step)) return false;
      out.push_back(std::move(step));
    }
    return true;
  }

  // Refuses the empty string too. Conditions rely on this: an empty object name there can only
  // have come from a null "held".
  bool Text(const JsonNode& v, const std::string& key, std::string& out) {
    if (!v.IsString() || v.s.empty()) return Fail(v.offset, "\"" + key + "\" takes an object's name (a string)");
    out = v.s;
    return true;
  }

  // Accepts 0 to 3600, with 0 itself allowed only when zeroOk is set, as it is for "wait". NaN
  // needs the isfinite test, since each comparison with it is false and would let it through.
  bool Seconds(const JsonNode& v, const std::string& key, float& out, bool zeroOk) {
    if (!v.IsNumber() || !std::isfinite(v.Number()) || v.Number() < 0 || (!zeroOk && v.Number() == 0) ||
        v.Number() > 3600)
      return Fail(v.offset,
                  "\"" + key + "\" takes seconds, a number " + (zeroOk ? "from 0" : "above 0") + " up to 3600");
    out = float(v.Number());
    return true;
  }

  // Takes exactly one test, plus an optional "within" that may stand before or after it:
  // {"within": 2, "near": "Door"} is as good as the reverse order.
  bool ReadCondition(const JsonNode& v, BotCondition& c) {
    if (!v.IsObject() || v.keys.empty())
      return Fail(v.offset,
                  "\"until\" takes a condition: {\"shown\": OBJECT}, {\"hidden\": OBJECT}, "
                  "{\"gone\": OBJECT}, {\"log\": TEXT}, {\"held\": OBJECT or null} or {\"near\": OBJECT}");
    bool have = false;
    for (size_t i = 0; i < v.keys.size(); ++i) {
      const std::string& key = v.keys[i];
      const JsonNode& x = v.items[i];
      if (key == "within") {
        // Written as !(x > 0) rather than x <= 0 so that NaN is refused as well.
        if (!x.IsNumber() || !(x.Number() > 0) || x.Number() > 1000)
          return Fail(x.offset, "\"within\" takes metres, a number above 0");
        c.within = float(x.Number());
        // Skips the one-test count below, because "within" is only an option of the test.
        continue;
      }
      using K = BotCondition::Kind;
      static const std::pair<const char*, K> kKinds[] = {{"shown", K::Shown}, {"hidden", K::Hidden}, {"gone", K::Gone},
                                                         {"log", K::Log},     {"held", K::Held},     {"near", K::Near}};
      const auto* kind = std::find_if(std::begin(kKinds), std::end(kKinds), [&](auto& k) { return key == k.first; });
      if (kind == std::end(kKinds))
        return Fail(v.keyOffsets[i], "unknown condition \"" + key + "\" (shown, hidden, gone, log, held, near)");
      if (have) return Fail(v.keyOffsets[i], "a condition tests one thing; \"" + key + "\" is a second");
      have = true;
      c.kind = kind->second;
      if (c.kind == K::Log) {
        if (!x.IsString() || x.s.empty()) return Fail(x.offset, "\"log\" takes the text of a log line");
        c.text = x.s;
      } else if (c.kind == K::Held && x.kind == JsonNode::Kind::Null) {
        c.object.clear();
      } else if (!Text(x, key, c.object)) {
        return false;
      }
    }
    if (!have) return Fail(v.offset, "the condition has only \"within\"; say what to wait for");
    // Can only be judged after the loop, when the kind is known whatever the order of the keys.
    if (v.Find("within") && c.kind != BotCondition::Kind::Near)
      return Fail(v.Find("within")->offset, "\"within\" belongs to a \"near\" condition");
    return true;
  }

  // Reads keys in any order, then checks that the options fit the action. "note" is accepted with
  // any value and dropped.
  bool ReadStep(const JsonNode& s, BotStep& step) {
    // Keeps the line where the step begins in the plan's text.
    step.line = doc_.LineColumn(s.offset).first;
    if (!s.IsObject()) return Fail(s.offset, "a step is an object such as {\"walk\": \"Goal03\"}");
    using K = BotStep::Kind;
    static const std::pair<const char*, K> kActions[] = {{"walk", K::Walk}, {"trail", K::Trail}, {"aim", K::Aim},
                                                         {"tap", K::Tap},   {"press", K::Press}, {"hold", K::Hold},
                                                         {"wait", K::Wait}, {"until", K::Until}, {"chase", K::Chase}};
    int actions = 0;
    for (size_t i = 0; i < s.keys.size(); ++i) {
      const std::string& key = s.keys[i];
      const JsonNode& v = s.items[i];
      const auto* action =
          std::find_if(std::begin(kActions), std::end(kActions), [&](auto& a) { return key == a.first; });
      if (action != std::end(kActions)) {
        // Counts before the kind is stored, so a second action is reported instead of replacing
        // the first.
        if (++actions > 1) return Fail(s.keyOffsets[i], "a step does one thing; \"" + key + "\" is a second action");
        // Must be set before ReadAction, which switches on it.
        step.kind = action->second;
        if (!ReadAction(key, v, step)) return false;
      } else if (key == "within") {
        if (!v.IsNumber() || !(v.Number() > 0) || v.Number() > 1000)
          return Fail(v.offset, "\"within\" takes metres, a number above 0");
        step.within = float(v.Number());
      } else if (key == "timeout") {
        float t = 0;
        if (!Seconds(v, key, t, false)) return false;
        step.timeout = t;
      } else if (key == "seconds") {
        if (!Seconds(v, key, step.seconds, false)) return false;
      } else if (key == "times") {
        if (v.kind != JsonNode::Kind::Int || v.i < 1 || v.i > 100)
          return Fail(v.offset, "\"times\" takes a whole number of taps from 1 to 100");
        step.times = int(v.i);
      } else if (key != "note") {
        return Fail(s.keyOffsets[i], "unknown key \"" + key +
                                         "\" (actions: walk, trail, aim, tap, press, hold, wait, until, chase; "
                                         "options: within, timeout, seconds, times, note)");
      }
    }
    if (actions == 0)
      return Fail(s.offset, "the step has no action (walk, trail, aim, tap, press, hold, wait, until or chase)");
    // Options that the action would silently ignore are a mistake in the plan.
    const bool moves = step.kind == K::Walk || step.kind == K::Chase || step.kind == K::Trail;
    if (const JsonNode* w = s.Find("within"); w && !moves)
      return Fail(w->offset, "\"within\" belongs to walk, trail and chase steps");
    // Also protects "wait", which keeps its duration in the same field: in {"wait": 5, "seconds":
    // 2} the 2 would otherwise replace the 5.
    if (const JsonNode* sec = s.Find("seconds"); sec && step.kind != K::Hold)
      return Fail(sec->offset, "\"seconds\" belongs to hold steps (a wait gives its seconds itself)");
    if (const JsonNode* n = s.Find("times"); n && step.kind != K::Tap)
      return Fail(n->offset, "\"times\" belongs to tap steps");
    if (step.kind == K::Hold && !s.Find("seconds"))
      return Fail(s.offset, "a hold step needs \"seconds\": how long the finger stays down");
    if (const JsonNode* t = s.Find("timeout"); t && step.kind == K::Wait)
      return Fail(t->offset, "a wait step has no timeout; it always takes its seconds");
    return true;
  }

  // Reads the value of the action key according to step.kind and, on success, sets the step's
  // text.
  bool ReadAction(const std::string& key, const JsonNode& v, BotStep& step) {
    using K = BotStep::Kind;
    switch (step.kind) {
      case K::Walk:
        // A point fills step.point and leaves the target name unset; a name does the opposite.
        if (v.IsArray()) {
          if (v.items.size() != 3 || !v.items[0].IsNumber() || !v.items[1].IsNumber() || !v.items[2].IsNumber())
            return Fail(v.offset, "\"walk\" takes an object's name or a point [x, y, z] in metres");
          step.point = Vec3{float(v.items[0].Number()), float(v.items[1].Number()), float(v.items[2].Number())};
          char buf[96];
          std::snprintf(buf, sizeof buf, "walk to (%g, %g, %g)", double(step.point->x), double(step.point->y),
                        double(step.point->z));
          step.text = buf;
          return true;
        }
        if (!Text(v, key, step.target)) return false;
        step.text = "walk " + step.target;
        return true;
      case K::Trail:
        // A plain true leaves the target name unset, which stands for the level's own trail. False
        // falls through to the string test and is refused.
        if (v.kind == JsonNode::Kind::Bool && v.b) {
          step.text = "trail";
          return true;
        }
        if (!v.IsString() || v.s.empty())
          return Fail(v.offset, "\"trail\" takes true (the level's guidance trail) or a trail object's name");
        step.target = v.s;
        step.text = "trail " + step.target;
        return true;
      case K::Aim:
      case K::Tap:
      case K::Hold:
      case K::Chase:
        if (!Text(v, key, step.target)) return false;
        // The key is the action's own word, so the four kinds can share this branch: "tap" with
        // "Door" gives "tap Door".
        step.text = key + " " + step.target;
        return true;
      case K::Press: {
        KeyCode code;
        // The lookup only proves that the name is known; the code it yields is dropped and the
        // step keeps the name.
        if (!v.IsString() || !KeyCodeByName(v.s, code))
          return Fail(v.offset, std::string("\"press\" takes a key name (") + kScriptKeyNames + ")");
        step.key = v.s;
        step.text = "press " + v.s;
        return true;
      }
      case K::Wait:
        if (!Seconds(v, key, step.seconds, true)) return false;
        step.text = "wait " + FormatSeconds(step.seconds);
        return true;
      case K::Until:
        if (!ReadCondition(v, step.condition)) return false;
        step.text = "until " + Describe(step.condition);
        return true;
    }
    // Every case above returns, so only a kind not listed there gets here, and it fails without
    // setting a message.
    return false;
  }

  // %g drops needless zeros: 2.5 gives "2.5 s" and 3 gives "3 s".
  static std::string FormatSeconds(float s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g s", double(s));
    return buf;
  }

  // Gives the condition's wording for the step text. The distance of a "near" test is left out.
  static std::string Describe(const BotCondition& c) {
    using K = BotCondition::Kind;
    switch (c.kind) {
      case K::Shown: return "shown " + c.object;
      case K::Hidden: return "hidden " + c.object;
      case K::Gone: return "gone " + c.object;
      case K::Log: return "log \"" + c.text + "\"";
      case K::Held: return c.object.empty() ? "held nothing" : "held " + c.object;
      case K::Near: return "near " + c.object;
    }
    return "?";
  }

  const JsonDoc& doc_;
  std::string& error_;
};

}  // namespace

// Parses into a local plan and moves it out only on success, so a failure leaves the caller's plan
// as it was. The document stays alive in this scope for as long as the reader refers to it.
bool ParseBotPlan(const std::string& file, std::string_view text, BotPlan& plan, std::string& error) {
  std::shared_ptr<JsonDoc> doc = ParseJson(file, text, error);
  if (!doc) return false;
  BotPlan parsed;
  parsed.file = file;
  if (!PlanReader(*doc, error).Read(parsed)) return false;
  plan = std::move(parsed);
  return true;
}

// Same contract as ParseBotPlan, with the text coming from a file.
bool LoadBotPlan(const std::string& path, BotPlan& plan, std::string& error) {
  std::shared_ptr<JsonDoc> doc = ParseJsonFile(path, path, error);
  if (!doc) return false;
  BotPlan parsed;
  parsed.file = path;
  if (!PlanReader(*doc, error).Read(parsed)) return false;
  plan = std::move(parsed);
  return true;
}

// Pads to two digits: 3 gives "Activity03.plan.json", 12 gives "Activity12.plan.json".
std::string BotPlanFileName(int activity) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "Activity%02d.plan.json", activity);
  return buf;
}

// Builds its steps directly, without the reader's checks, so each text is set by hand in the
// reader's wording and no step gets a line number. The activity is not range-checked here.
BotPlan DefaultBotPlan(int activity) {
  char goal[16];
  // Sixteen bytes just hold the longest int: 4 letters, 11 characters for -2147483648 and the
  // terminator.
  std::snprintf(goal, sizeof goal, "Goal%02d", activity);
  BotPlan plan;
  plan.file = "(the level's guidance trail)";
  plan.activity = activity;
  // No target name, the same step that "trail": true produces.
  BotStep trail;
  trail.kind = BotStep::Kind::Trail;
  trail.text = "trail";
  BotStep toGoal;
  toGoal.kind = BotStep::Kind::Walk;
  toGoal.target = goal;
  toGoal.within = 0.3f;
  toGoal.text = std::string("walk ") + goal;
  plan.win = {trail, toGoal};

  BotStep release;
  release.kind = BotStep::Kind::Until;
  release.condition.kind = BotCondition::Kind::Shown;
  release.condition.object = "Nun";
  // Leaves 80 s to spare beyond that countdown.
  release.timeout = 200;  // the longest countdown is 120 s
  release.text = "until shown Nun";
  BotStep chase;
  chase.kind = BotStep::Kind::Chase;
  chase.target = "Nun";
  chase.text = "chase Nun";
  // Order matters: the chase starts only once the wait before it has been met.
  plan.lose = {release, chase};
  return plan;
}

}  // namespace vesper::app
