// The expectations: "expect pref", "expect shown", "expect field", "expect log" and the rest.
// A failed one reports what was expected and what was found instead.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/core/Playable.h"
#include "platform/core/Registry.h"
#include "platform/core/TextSource.h"
#include "platform/core/World.h"
#include "platform/script/BuiltinVerbs.h"
#include "platform/script/RunnerContext.h"
#include "platform/store/SettingsStore.h"

namespace vesper::verbs {

namespace {

// Each verb here tests the state of a running world and answers true or false, leaving the
// expected text in e and the found text in f for the runner to print on a failure. A verb is
// registered with its usage, its argument bounds, the lambda that runs it and, for some, a check
// that Parse calls before the run. The "=" of a usage counts as an argument, so the value of
// "expect pref KEY = VALUE" is a[2]. FieldMatches and ReadPref do the comparing and looking up for
// the field and pref verbs.
constexpr float kPositionTolerance = 0.01f;  // metres, for expect position
constexpr float kScaleTolerance = 0.001f;    // for expect scale

// Compares a field's value with the text a script expects.
bool FieldMatches(const Value& actual, const std::string& expected) {
  // Text is compared first and character for character, so a text field that holds "none" matches
  // as text and never reaches the null tests below.
  if (actual.IsString()) return actual.AsString() == expected;
  // Quotes group words ("(1, 2, 3)", "[Lamp, none]"); only text fields need them to match.
  if (expected == "none") {
    if (actual.IsNone()) return true;
    // A reference whose object has been destroyed counts as none, the same as one that was never
    // set. The component link below follows the same rule through its object.
    if (auto* r = actual.As<ObjectRef>()) return !r->IsAlive();
    if (auto* l = actual.As<ComponentLink>()) return !l->object.IsAlive();
    if (auto* a = actual.As<AssetPath>()) return a->path.empty();
    return false;
  }
  if (actual.IsNumber()) {
    auto want = ParseNumber(expected);
    // Expected text that is not a number is a mismatch here, not an error of its own.
    return want && std::fabs(actual.AsFloat() - *want) <= kTolerance;
  }
  // Just the lower-case words match: "1" or "True" fails against a true flag.
  if (actual.IsBool()) return expected == (actual.AsBool() ? "true" : "false");
  // The four vector types are flattened into one list so a single loop can compare them. It stays
  // empty for other types, which fall through to the printed form at the end.
  std::vector<float> parts;
  if (auto* v = actual.As<Vec2>()) parts = {v->x, v->y};
  if (auto* v = actual.As<Vec3>()) parts = {v->x, v->y, v->z};
  if (auto* v = actual.As<Color>()) parts = {v->r, v->g, v->b, v->a};
  if (auto* v = actual.As<Quat>()) parts = {v->x, v->y, v->z, v->w};
  if (!parts.empty()) {
    std::string cleaned;
    // Brackets and commas become spaces, so "(1, 2, 3)" and "1 2 3" read alike.
    for (char ch : expected) cleaned += (ch == '(' || ch == ')' || ch == ',') ? ' ' : ch;
    std::istringstream in(cleaned);
    std::string word;
    size_t i = 0;
    while (in >> word) {
      auto n = ParseNumber(word);
      // The bounds test has to come before parts[i] is read: a fourth number given for a Vec3
      // returns false instead of reading past the end.
      if (!n || i >= parts.size() || std::fabs(parts[i] - *n) > kTolerance) return false;
      ++i;
    }
    // Too few numbers fail as well: "(1, 2)" against a Vec3 stops with i at 2 of 3.
    return i == parts.size();
  }
  // Whatever is left, such as a list or a live reference, has to match its printed form exactly.
  return actual.ToString() == expected;
}

// Searches the store's list because the caller needs the entry's type and whether it exists, as
// well as its value. For a missing key, type is left as the caller set it.
std::string ReadPref(const std::string& key, bool& present, SettingsStore::Type& type) {
  for (const auto& e : SettingsStore::Instance().List())
    if (e.key == key) {
      present = true;
      type = e.type;
      return e.value;
    }
  present = false;
  return "";
}

}  // namespace

// Has to run before a script using these verbs is parsed, since Parse looks up each verb by name.
void RegisterExpectVerbs() {
  AddVerb("expect pref", "expect pref KEY = VALUE", 3, 3,
          [](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
            bool present = false;
            SettingsStore::Type type = SettingsStore::Type::Int;
            std::string value = ReadPref(a[0], present, type);
            // Filled in before the first return, because the failures below set f alone.
            e = "pref " + a[0] + " = " + a[2];
            if (!present) {
              // A missing integer key reads 0, so "= 0" holds for it.
              auto n = ParseNumber(a[2]);
              // Quoting matters here: an unquoted 0 or 0.0 passes for a missing key, while "0" in
              // quotes is text and fails.
              if (!ArgQuoted(ctx, 2) && n && *n == 0) return true;
              f = "no such key";
              return false;
            }
            bool ok = false;
            if (type == SettingsStore::Type::String) {
              // Text settings must match exactly. The other types are compared as numbers below,
              // so 1 and 1.0 agree.
              ok = value == a[2];
            } else {
              auto want = ParseNumber(a[2]);
              auto have = ParseNumber(value);
              ok = want && have && std::fabs(*want - *have) <= kTolerance;
            }
            f = value;
            return ok;
          });
  // Builds the lambda for both verbs. wantShown is captured by value because the parameter is gone
  // by the time a script runs.
  auto activity = [](bool wantShown) {
    return [wantShown](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
      SceneObject* o = ResolveOrFail(ctx, a[0], e, f);
      // An object that cannot be found fails "expect hidden" too; "expect gone" is the verb that
      // accepts its absence.
      if (!o) return false;
      if (o->activeInHierarchy() == wantShown) return true;
      return Fail(e, f, a[0] + (wantShown ? " shown" : " hidden"), wantShown ? "hidden" : "shown");
    };
  };
  AddVerb("expect shown", "expect shown OBJECT", 1, 1, activity(true));
  AddVerb("expect hidden", "expect hidden OBJECT", 1, 1, activity(false));
  AddVerb("expect scene", "expect scene NAME", 1, 1,
          [](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
            const std::string& name = ctx.world().sceneName();
            if (name == a[0]) return true;
            return Fail(e, f, "scene " + Quote(a[0]), name.empty() ? "no scene" : Quote(name));
          });
  AddVerb(
      "expect timescale", "expect timescale = VALUE", 2, 2,
      [](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
        float have = ctx.world().timeScale();
        // ParseNumber is dereferenced untested because NumberAt has already checked a[1] at parse
        // time. The index is 1 because a[0] is the "=".
        if (std::fabs(have - *ParseNumber(a[1])) <= kTolerance) return true;
        return Fail(e, f, "timescale = " + a[1], Value(have).ToString());
      },
      NumberAt(1, false, "time scale"));
  AddVerb("expect log", "expect log \"TEXT\"", 1, 1,
          [](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
            // The captured lines live in RunnerContext, so the verb fails under a context of
            // another kind.
            auto* rc = dynamic_cast<RunnerContext*>(&ctx);
            if (!rc) return Fail(e, f, "a log capture", "none");
            // Passing true moves the mark to the end whether or not the text is found. If lines A
            // and B are logged together, "expect log A" uses up both, and an "expect log B"
            // straight after it fails.
            std::vector<std::string> lines = rc->LinesSinceMark(true);
            for (const std::string& line : lines)
              if (line.find(a[0]) != std::string::npos) return true;
            size_t count = lines.size();
            if (count == 0) return Fail(e, f, "a log line containing " + Quote(a[0]), "no log lines");
            // The last few say what happened instead, which is what the reader wants to know.
            constexpr size_t kShown = 3;
            std::string found = std::to_string(count) + " other log lines";
            found += count <= kShown ? ": " : ", the last " + std::to_string(kShown) + ": ";
            const size_t first = count > kShown ? count - kShown : 0;
            for (size_t i = first; i < count; ++i) found += (i > first ? "; " : "") + Quote(lines[i]);
            return Fail(e, f, "a log line containing " + Quote(a[0]), found);
          });
  AddVerb("expect nolog", "expect nolog \"TEXT\"", 1, 1,
          [](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
            auto* rc = dynamic_cast<RunnerContext*>(&ctx);
            if (!rc) return Fail(e, f, "a log capture", "none");
            // Passing false leaves the mark alone, so a later "expect log" can still match these
            // lines. After an "expect log", this sees just the lines logged since.
            for (const std::string& line : rc->LinesSinceMark(false))
              if (line.find(a[0]) != std::string::npos)
                return Fail(e, f, "no log line containing " + Quote(a[0]), Quote(line));
            return true;
          });
  AddVerb(
      "expect field", "expect field [OBJECT] COMPONENT.FIELD = VALUE", 3, 4,
      [](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
        // Four arguments are OBJECT, COMPONENT.FIELD, "=" and VALUE; three leave out the object.
        // The value is a.back() in both forms.
        bool onObject = a.size() == 4;
        const std::string& dotted = a[onObject ? 1 : 0];
        std::string typeName, fieldName, err;
        // The result is ignored because the check below has already refused a malformed name at
        // parse time.
        SplitDotted(dotted, typeName, fieldName);
        std::string what = (onObject ? a[0] + " " : "") + dotted;
        // Set up front because the final comparison returns a plain bool, so e and f must already
        // hold the report by then.
        e = what + " = " + a.back();
        Component* c = nullptr;
        if (onObject) {
          SceneObject* o = ResolveOrFail(ctx, a[0], e, f);
          if (!o) return false;
          c = o->GetComponent(typeName);
          if (!c) return Fail(e, f, e, Quote(o->name()) + " has no " + typeName);
        } else if (!(c = FirstComponent(ctx.world(), typeName, err))) {
          return Fail(e, f, e, err);
        }
        const FieldInfo* field = c->type()->FindField(fieldName);
        // Every component has its enabled flag, though few types list it as a field.
        if (!field && fieldName != "enabled")
          return Fail(e, f, e, c->type()->name + " has no field " + Quote(fieldName));
        // A null field can only mean "enabled" at this point. A type that does list a field of
        // that name has its own one read instead.
        Value v = field ? field->get(*c) : Value(c->enabled());
        f = v.ToString();
        return FieldMatches(v, a.back());
      },
      [](const Args& a) -> std::string {
        std::string type, field;
        const std::string& dotted = a[a.size() == 4 ? 1 : 0];
        return SplitDotted(dotted, type, field) ? "" : "expected COMPONENT.FIELD, found " + Quote(dotted);
      });
  AddVerb("expect playing", "expect playing OBJECT", 1, 1,
          [](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
            SceneObject* o = ResolveOrFail(ctx, a[0], e, f);
            if (!o) return false;
            // One playing component is enough to pass. The flag separates an object whose
            // playables are all idle from one that has none, so the report can say which.
            bool any = false;
            for (Component* c : o->components())
              if (auto* p = dynamic_cast<Playable*>(c)) {
                any = true;
                if (p->IsPlaying()) return true;
              }
            return Fail(e, f, a[0] + " playing", any ? "not playing" : "nothing that plays on it");
          });
  AddVerb("expect text", "expect text OBJECT = \"TEXT\"", 3, 3,
          [](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
            SceneObject* o = ResolveOrFail(ctx, a[0], e, f);
            if (!o) return false;
            // Any component showing the text passes; when none does, the report quotes the first
            // one found.
            std::string first;
            bool any = false;
            for (Component* c : o->components())
              if (auto* t = dynamic_cast<TextSource*>(c)) {
                std::string shown = t->DisplayedText();
                if (shown == a[2]) return true;
                if (!any) first = Quote(shown);
                any = true;
              }
            return Fail(e, f, "text of " + a[0] + " = " + Quote(a[2]), any ? first : "no text on it");
          });
  AddVerb("expect gone", "expect gone OBJECT", 1, 1,
          [](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
            // Any query that resolves to nothing counts as gone, an unknown component type
            // included. An object that is merely hidden still exists and fails.
            SceneObject* o = ResolveObjectQuery(ctx.world(), a[0]);
            if (!o) return true;  // destroyed (or never there): nothing answers to it
            return Fail(e, f, a[0] + " gone", o->activeInHierarchy() ? "it is there, shown" : "it is there, hidden");
          });
  // World position (within a centimetre: walking and rolling land on fractions of a frame's
  // step) or local scale (a crosshair easing toward its size), shown or hidden.
  for (bool position : {true, false}) {
    // Captured by value in the lambda below, since this string ends with its pass of the loop.
    const std::string what = position ? "position" : "scale";
    AddVerb("expect " + what, "expect " + what + " OBJECT = \"(X, Y, Z)\"", 3, 3,
            [position, what](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
              SceneObject* o = ResolveOrFail(ctx, a[0], e, f);
              if (!o) return false;
              const Vec3 p = position ? o->transform().position() : o->transform().localScale();
              std::string cleaned;
              for (char ch : a[2]) cleaned += (ch == '(' || ch == ')' || ch == ',') ? ' ' : ch;
              std::istringstream in(cleaned);
              std::vector<double> want;
              // The text is parsed when the verb runs, so a malformed vector shows up as a failed
              // expectation, not as a parse error.
              for (std::string word; in >> word;)
                if (auto n = ParseNumber(word))
                  want.push_back(*n);
                else
                  return Fail(e, f, "a " + what + " \"(X, Y, Z)\"", Quote(a[2]));
              // Exactly three numbers are required, which also makes the indexing on the next line
              // valid.
              if (want.size() != 3) return Fail(e, f, "a " + what + " \"(X, Y, Z)\"", Quote(a[2]));
              const Vec3 w{float(want[0]), float(want[1]), float(want[2])};
              char buf[96];
              // Four significant digits keep the report short: 12.3456 prints as 12.35.
              std::snprintf(buf, sizeof buf, "(%.4g, %.4g, %.4g)", p.x, p.y, p.z);
              const float tolerance = position ? kPositionTolerance : kScaleTolerance;
              // The tolerance bounds one distance between the two points, not each axis separately
              // as in FieldMatches. Fail is evaluated only when that distance is too large.
              return Distance(p, w) <= tolerance || Fail(e, f, a[0] + (position ? " at " : " scaled ") + a[2], buf);
            });
  }
}

}  // namespace vesper::verbs
