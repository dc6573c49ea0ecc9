// Parsing and running playtest scripts, and the verbs every script can use.
#include "platform/script/PlaytestScript.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Playable.h"
#include "platform/core/Registry.h"
#include "platform/core/TextSource.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"

namespace vesper {

namespace {

constexpr float kPositionTolerance = 0.01f;  // metres, for expect position
constexpr double kTolerance = 1e-4;

std::optional<int64_t> ParseInt(std::string_view s) {
  int64_t v = 0;
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> ParseNumber(std::string_view s) {
  double v = 0;
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Per-run state the built-in verbs need beyond the ScriptContext interface: how the current
// line's arguments were written, and the log lines seen since the last `expect log`.
class RunnerContext : public ScriptContext {
 public:
  explicit RunnerContext(FixedStepContext& inner) : inner_(inner) {
    sink_ = Log::AddSink([this](const LogLine& line) {
      std::lock_guard lock(mutex_);  // the background scene parser logs from its own thread
      lines_.push_back(line.text);
    });
  }
  ~RunnerContext() override { Log::RemoveSink(sink_); }
  World& world() override { return inner_.world(); }
  void RunFrames(float seconds, const std::function<void(float elapsed)>& beforeFrame) override {
    inner_.RunFrames(seconds, beforeFrame);
  }
  void RunFrame() override { inner_.RunFrame(); }

  const ScriptCommand* command = nullptr;
  bool Quoted(size_t i) const { return command && i < command->quoted.size() && command->quoted[i]; }

  /// Log lines since `logMark`, and moves the mark to the end when `consume`.
  std::vector<std::string> LinesSinceMark(bool consume) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out(lines_.begin() + long(logMark_), lines_.end());
    if (consume) logMark_ = lines_.size();
    return out;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  size_t logMark_ = 0;
  FixedStepContext& inner_;
  Log::SinkId sink_;
};

bool ArgQuoted(ScriptContext& ctx, size_t i) {
  auto* rc = dynamic_cast<RunnerContext*>(&ctx);
  return rc && rc->Quoted(i);
}

// Components of a registered type (or a subtype), depth-first, shown or hidden.
Component* FirstComponent(World& world, std::string_view typeName, std::string& error) {
  const ComponentType* type = Registry::Instance().Find(typeName);
  if (!type) {
    error = "no component type \"" + std::string(typeName) + "\"";
    return nullptr;
  }
  for (Component* c : world.ComponentsInOrder())
    if (c->type() && c->type()->IsA(type)) return c;
  error = "no " + type->name + " in the scene";
  return nullptr;
}

bool SplitDotted(std::string_view s, std::string& left, std::string& right) {
  size_t dot = s.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == s.size()) return false;
  left = std::string(s.substr(0, dot));
  right = std::string(s.substr(dot + 1));
  return true;
}

bool IsTypeDotted(const std::string& s) {
  std::string type, member;
  return SplitDotted(s, type, member) && (type == "SceneObject" || Registry::Instance().Find(type) != nullptr);
}

// "call A B": A is COMPONENT.OPERATION with B its argument, unless A names no registered type
// and B looks like COMPONENT.OPERATION (then A is the object).
bool CallNamesObject(const std::vector<std::string>& a, bool secondQuoted) {
  if (a.size() == 3) return true;
  if (a.size() != 2 || secondQuoted || IsTypeDotted(a[0])) return false;
  std::string type, member;
  return SplitDotted(a[1], type, member);
}

// A call argument: quoted text, a bool, a number, or an object (always for "@...", otherwise
// only when some overload of the operation takes an object or component).
bool ParseCallArg(World& world, const std::string& text, bool quoted, const std::vector<const OperationInfo*>& ops,
                  Value& out, std::string& error) {
  if (quoted) return out = Value(text), true;
  if (text == "true" || text == "false") return out = Value(text == "true"), true;
  if (auto i = ParseInt(text)) return out = Value(*i), true;
  if (auto f = ParseNumber(text)) return out = Value(*f), true;
  bool wantsObject = text[0] == '@';
  for (const OperationInfo* op : ops)
    if (op->arg && (op->arg->kind == FieldKind::Object || op->arg->kind == FieldKind::Component)) wantsObject = true;
  if (!wantsObject) return out = Value(text), true;
  SceneObject* obj = ResolveObjectQuery(world, text, &error);
  if (!obj) return false;
  out = Value(ObjectRef(obj));
  return true;
}

// Compares a field's value with the text a script expects.
bool FieldMatches(const Value& actual, const std::string& expected) {
  if (actual.IsString()) return actual.AsString() == expected;
  // Quotes group words ("(1, 2, 3)", "[Lamp, none]"); only text fields need them to match.
  if (expected == "none") {
    if (actual.IsNone()) return true;
    if (auto* r = actual.As<ObjectRef>()) return !r->IsAlive();
    if (auto* l = actual.As<ComponentLink>()) return !l->object.IsAlive();
    if (auto* a = actual.As<AssetPath>()) return a->path.empty();
    return false;
  }
  if (actual.IsNumber()) {
    auto want = ParseNumber(expected);
    return want && std::fabs(actual.AsFloat() - *want) <= kTolerance;
  }
  if (actual.IsBool()) return expected == (actual.AsBool() ? "true" : "false");
  std::vector<float> parts;
  if (auto* v = actual.As<Vec2>()) parts = {v->x, v->y};
  if (auto* v = actual.As<Vec3>()) parts = {v->x, v->y, v->z};
  if (auto* v = actual.As<Color>()) parts = {v->r, v->g, v->b, v->a};
  if (auto* v = actual.As<Quat>()) parts = {v->x, v->y, v->z, v->w};
  if (!parts.empty()) {
    std::string cleaned;
    for (char ch : expected) cleaned += (ch == '(' || ch == ')' || ch == ',') ? ' ' : ch;
    std::istringstream in(cleaned);
    std::string word;
    size_t i = 0;
    while (in >> word) {
      auto n = ParseNumber(word);
      if (!n || i >= parts.size() || std::fabs(parts[i] - *n) > kTolerance) return false;
      ++i;
    }
    return i == parts.size();
  }
  return actual.ToString() == expected;
}

bool Fail(std::string& expected, std::string& found, std::string e, std::string f) {
  expected = std::move(e);
  found = std::move(f);
  return false;
}

SceneObject* ResolveOrFail(ScriptContext& ctx, const std::string& query, std::string& expected, std::string& found) {
  std::string err;
  SceneObject* o = ResolveObjectQuery(ctx.world(), query, &err);
  if (!o) Fail(expected, found, "object " + Quote(query), err);
  return o;
}

using Args = std::vector<std::string>;

// Parse-time checks of the built-in verbs' arguments, so a typo stops the run before it starts.
std::map<std::string, std::function<std::string(const Args&)>>& Checks() {
  static std::map<std::string, std::function<std::string(const Args&)>> checks;
  return checks;
}

void AddVerb(std::string name, std::string usage, int minArgs, int maxArgs,
             std::function<bool(ScriptContext&, const Args&, std::string&, std::string&)> run,
             std::function<std::string(const Args&)> check = {}) {
  if (check) Checks()[name] = std::move(check);
  ScriptVerbs::Register(ScriptVerb{std::move(name), std::move(usage), minArgs, maxArgs, std::move(run)});
}

std::function<std::string(const Args&)> NumberAt(size_t i, bool integer, const char* what) {
  return [=](const Args& a) -> std::string {
    if (i >= a.size()) return "";
    bool ok = integer ? ParseInt(a[i]).has_value() : ParseNumber(a[i]).has_value();
    return ok ? "" : std::string(what) + " " + Quote(a[i]) + " is not " + (integer ? "an integer" : "a number");
  };
}

std::function<std::string(const Args&)> OneOf(const char* a, const char* b) {
  return [=](const Args& args) -> std::string {
    if (args[0] == a || args[0] == b) return "";
    return "expected " + std::string(a) + " or " + b + ", found " + Quote(args[0]);
  };
}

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

void RegisterPrefsVerbs() {
  AddVerb(
      "prefs set", "prefs set KEY INT", 2, 2,
      [](ScriptContext&, const Args& a, std::string&, std::string&) {
        SettingsStore::Instance().SetInt(a[0], int(*ParseInt(a[1])));
        return true;
      },
      NumberAt(1, true, "value"));
  AddVerb(
      "prefs setf", "prefs setf KEY FLOAT", 2, 2,
      [](ScriptContext&, const Args& a, std::string&, std::string&) {
        SettingsStore::Instance().SetFloat(a[0], float(*ParseNumber(a[1])));
        return true;
      },
      NumberAt(1, false, "value"));
  AddVerb("prefs sets", "prefs sets KEY TEXT", 2, 2, [](ScriptContext&, const Args& a, std::string&, std::string&) {
    SettingsStore::Instance().SetString(a[0], a[1]);
    return true;
  });
}

void RegisterFlowVerbs() {
  AddVerb("load", "load SCENE", 1, 1, [](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
    std::string err;
    if (ctx.world().System<SceneManager>().LoadNow(a[0], &err)) return true;
    return Fail(e, f, "scene " + Quote(a[0]) + " to load", err.empty() ? "it did not load" : err);
  });
  AddVerb(
      "wait", "wait SECONDS", 1, 1,
      [](ScriptContext& ctx, const Args& a, std::string&, std::string&) {
        ctx.RunFrames(float(*ParseNumber(a[0])), {});
        return true;
      },
      [](const Args& a) -> std::string {
        auto s = ParseNumber(a[0]);
        return s && *s >= 0 ? "" : "seconds " + Quote(a[0]) + " is not a number of seconds";
      });
  AddVerb(
      "frames", "frames N", 1, 1,
      [](ScriptContext& ctx, const Args& a, std::string&, std::string&) {
        auto* fixed = dynamic_cast<FixedStepContext*>(&ctx);
        for (int64_t i = *ParseInt(a[0]); i > 0; --i) {
          if (fixed && fixed->stopped()) break;
          ctx.RunFrame();
        }
        return true;
      },
      [](const Args& a) -> std::string {
        auto n = ParseInt(a[0]);
        return n && *n >= 0 ? "" : "frame count " + Quote(a[0]) + " is not a whole number";
      });
  AddVerb(
      "network", "network on|off", 1, 1,
      [](ScriptContext&, const Args& a, std::string&, std::string&) {
        Device::SetNetworkOverride(a[0] == "on");
        return true;
      },
      OneOf("on", "off"));
  AddVerb(
      "app", "app background|foreground", 1, 1,
      [](ScriptContext& ctx, const Args& a, std::string&, std::string&) {
        ctx.world().SetAppBackground(a[0] == "background");
        return true;
      },
      OneOf("background", "foreground"));
}

// call COMPONENT.OPERATION [ARG] | call OBJECT COMPONENT.OPERATION [ARG]
void RegisterCallVerb() {
  AddVerb(
      "call", "call [OBJECT] COMPONENT.OPERATION [ARG]", 1, 3,
      [](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
        World& world = ctx.world();
        bool onObject = CallNamesObject(a, ArgQuoted(ctx, 1));
        size_t targetAt = onObject ? 1 : 0;
        std::string typeName, op;
        SplitDotted(a[targetAt], typeName, op);
        std::string what = a[targetAt];
        std::string err;
        Component* target = nullptr;
        SceneObject* obj = nullptr;
        if (onObject) {
          obj = ResolveOrFail(ctx, a[0], e, f);
          if (!obj) return false;
          what = a[0] + " " + what;
          if (typeName != "SceneObject") {
            target = obj->GetComponent(typeName);
            if (!target) return Fail(e, f, what + " to be callable", Quote(obj->name()) + " has no " + typeName);
          }
        } else {
          target = FirstComponent(world, typeName, err);
          if (!target) return Fail(e, f, what + " to be callable", err);
        }
        Value arg;
        size_t argAt = targetAt + 1;
        if (argAt < a.size()) {
          auto ops = target ? target->type()->FindOperations(op) : std::vector<const OperationInfo*>{};
          if (!ParseCallArg(world, a[argAt], ArgQuoted(ctx, argAt), ops, arg, err))
            return Fail(e, f, "argument " + Quote(a[argAt]) + " of " + what, err);
        }
        auto result = target ? Registry::Call(*target, op, arg, &err) : Registry::CallOn(*obj, "", op, arg, &err);
        if (result == Registry::CallResult::Ok) return true;
        return Fail(e, f, what + " to be callable", err);
      },
      [](const Args& a) -> std::string {
        size_t at = CallNamesObject(a, false) ? 1 : 0;
        std::string type, op;
        if (!SplitDotted(a[at], type, op)) return "expected COMPONENT.OPERATION, found " + Quote(a[at]);
        return "";
      });
}

void RegisterExpectVerbs() {
  AddVerb("expect pref", "expect pref KEY = VALUE", 3, 3,
          [](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
            bool present = false;
            SettingsStore::Type type = SettingsStore::Type::Int;
            std::string value = ReadPref(a[0], present, type);
            e = "pref " + a[0] + " = " + a[2];
            if (!present) {
              // A missing integer key reads 0, so "= 0" holds for it.
              auto n = ParseNumber(a[2]);
              if (!ArgQuoted(ctx, 2) && n && *n == 0) return true;
              f = "no such key";
              return false;
            }
            bool ok = false;
            if (type == SettingsStore::Type::String) {
              ok = value == a[2];
            } else {
              auto want = ParseNumber(a[2]);
              auto have = ParseNumber(value);
              ok = want && have && std::fabs(*want - *have) <= kTolerance;
            }
            f = value;
            return ok;
          });
  auto activity = [](bool wantShown) {
    return [wantShown](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
      SceneObject* o = ResolveOrFail(ctx, a[0], e, f);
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
        if (std::fabs(have - *ParseNumber(a[1])) <= kTolerance) return true;
        return Fail(e, f, "timescale = " + a[1], Value(have).ToString());
      },
      NumberAt(1, false, "time scale"));
  AddVerb("expect log", "expect log \"TEXT\"", 1, 1,
          [](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
            auto* rc = dynamic_cast<RunnerContext*>(&ctx);
            if (!rc) return Fail(e, f, "a log capture", "none");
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
            for (const std::string& line : rc->LinesSinceMark(false))
              if (line.find(a[0]) != std::string::npos)
                return Fail(e, f, "no log line containing " + Quote(a[0]), Quote(line));
            return true;
          });
  AddVerb(
      "expect field", "expect field [OBJECT] COMPONENT.FIELD = VALUE", 3, 4,
      [](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
        bool onObject = a.size() == 4;
        const std::string& dotted = a[onObject ? 1 : 0];
        std::string typeName, fieldName, err;
        SplitDotted(dotted, typeName, fieldName);
        std::string what = (onObject ? a[0] + " " : "") + dotted;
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
            SceneObject* o = ResolveObjectQuery(ctx.world(), a[0]);
            if (!o) return true;  // destroyed (or never there): nothing answers to it
            return Fail(e, f, a[0] + " gone", o->activeInHierarchy() ? "it is there, shown" : "it is there, hidden");
          });
  AddVerb("expect position", "expect position OBJECT = \"(X, Y, Z)\"", 3, 3,
          [](ScriptContext& ctx, const Args& a, std::string& e, std::string& f) {
            SceneObject* o = ResolveOrFail(ctx, a[0], e, f);
            if (!o) return false;
            // The world position, shown or hidden, within a centimetre: walking and rolling
            // land on fractions of a frame's step.
            const Vec3 p = o->transform().position();
            std::string cleaned;
            for (char ch : a[2]) cleaned += (ch == '(' || ch == ')' || ch == ',') ? ' ' : ch;
            std::istringstream in(cleaned);
            std::vector<double> want;
            for (std::string word; in >> word;)
              if (auto n = ParseNumber(word))
                want.push_back(*n);
              else
                return Fail(e, f, "a position \"(X, Y, Z)\"", Quote(a[2]));
            if (want.size() != 3) return Fail(e, f, "a position \"(X, Y, Z)\"", Quote(a[2]));
            const Vec3 w{float(want[0]), float(want[1]), float(want[2])};
            char buf[96];
            std::snprintf(buf, sizeof buf, "(%.4g, %.4g, %.4g)", p.x, p.y, p.z);
            return Distance(p, w) <= kPositionTolerance || Fail(e, f, a[0] + " at " + a[2], buf);
          });
}

}  // namespace

void RegisterBuiltinScriptVerbs() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPrefsVerbs();
  RegisterFlowVerbs();
  RegisterCallVerb();
  RegisterExpectVerbs();
}

bool PlaytestScript::Tokenize(std::string_view line, std::vector<std::string>& words, std::vector<bool>& quoted,
                              std::string& error) {
  words.clear();
  quoted.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    bool wasQuoted = false;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      if (line[i] != '"') {
        word += line[i++];
        continue;
      }
      wasQuoted = true;
      ++i;
      while (true) {
        if (i >= line.size()) {
          error = "unterminated quote";
          return false;
        }
        char ch = line[i++];
        if (ch == '"') break;
        if (ch == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) ch = line[i++];
        word += ch;
      }
    }
    words.push_back(std::move(word));
    quoted.push_back(wasQuoted);
  }
  return true;
}

bool PlaytestScript::Parse(std::string_view text, std::string file, std::string* error) {
  RegisterBuiltinScriptVerbs();
  file_ = std::move(file);
  commands_.clear();
  int lineNo = 0;
  size_t pos = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = file_ + ":" + std::to_string(lineNo) + ": " + why;
    commands_.clear();
    return false;
  };
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::vector<std::string> words;
    std::vector<bool> quoted;
    std::string err;
    if (!Tokenize(line, words, quoted, err)) return fail(err);
    if (words.empty()) continue;

    ScriptCommand cmd;
    cmd.line = lineNo;
    size_t nameWords = 1;
    if (words.size() > 1 && !quoted[0] && !quoted[1]) {
      if ((cmd.verb = ScriptVerbs::Find(words[0] + " " + words[1]))) nameWords = 2;
    }
    if (!cmd.verb && !quoted[0]) cmd.verb = ScriptVerbs::Find(words[0]);
    if (!cmd.verb) {
      if (words[0] == "expect" && !quoted[0])
        return fail(words.size() > 1 ? "unknown expectation \"expect " + words[1] + "\"" : "expect what?");
      if (words.size() > 1 && ScriptVerbs::Find(words[0] + " " + words[1]) == nullptr) {
        // "prefs frob": name the family so the message points at the second word.
        for (const ScriptVerb* v : ScriptVerbs::All())
          if (v->name.rfind(words[0] + " ", 0) == 0) return fail("unknown verb \"" + words[0] + " " + words[1] + "\"");
      }
      if (words[0] == "screenshot")
        return fail("screenshot needs a window run: drop --headless (without a display, run under xvfb-run -a)");
      return fail("unknown verb \"" + words[0] + "\"");
    }
    cmd.args.assign(words.begin() + long(nameWords), words.end());
    cmd.quoted.assign(quoted.begin() + long(nameWords), quoted.end());
    int n = int(cmd.args.size());
    bool wantsEquals = cmd.verb->usage.find(" = ") != std::string::npos;
    bool hasEquals = false;
    for (size_t i = 0; i < cmd.args.size(); ++i) hasEquals |= cmd.args[i] == "=" && !cmd.quoted[i];
    if (wantsEquals && !hasEquals) return fail("expected \"=\" before the value; usage: " + cmd.verb->usage);
    if (n < cmd.verb->minArgs || (cmd.verb->maxArgs >= 0 && n > cmd.verb->maxArgs))
      return fail("wrong number of arguments (" + std::to_string(n) + "); usage: " + cmd.verb->usage);
    // A usage with " = " wants the literal "=" just before the last argument.
    if (wantsEquals && (n < 2 || cmd.args[size_t(n) - 2] != "=" || cmd.quoted[size_t(n) - 2]))
      return fail("expected \"=\" before the value; usage: " + cmd.verb->usage);
    auto check = Checks().find(cmd.verb->name);
    if (check != Checks().end()) {
      std::string why = check->second(cmd.args);
      if (!why.empty()) return fail(why + "; usage: " + cmd.verb->usage);
    }
    commands_.push_back(std::move(cmd));
  }
  return true;
}

bool PlaytestScript::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot open the script";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, error);
}

std::string PlaytestScript::FirstScene() const {
  for (const ScriptCommand& c : commands_)
    if (c.verb->name == "load") return c.args[0];
  return "";
}

void FixedStepContext::RunFrames(float seconds, const std::function<void(float elapsed)>& beforeFrame) {
  // Whole frames: a wait that is not a multiple of dt runs the frame that crosses its end.
  double elapsed = 0;
  while (elapsed + 1e-6 < seconds && !stopped()) {
    if (beforeFrame) beforeFrame(float(elapsed));
    RunFrame();
    elapsed += dt_;
  }
}

void FixedStepContext::RunFrame() {
  if (budget_ && frames_ >= *budget_) return;
  world_.Step(dt_);
  ++frames_;
}

bool FixedStepContext::stopped() const { return (budget_ && frames_ >= *budget_) || Device::quitRequested(); }

ScriptResult RunPlaytest(const PlaytestScript& script, FixedStepContext& ctx, bool failFast,
                         const std::function<void(const std::string&)>& report) {
  ScriptResult result;
  RunnerContext rc(ctx);
  auto say = [&](const std::string& text) {
    if (report) {
      report(text);
    } else {
      std::fprintf(stderr, "%s\n", text.c_str());
      std::fflush(stderr);
    }
  };
  const auto& commands = script.commands();
  for (size_t i = 0; i < commands.size(); ++i) {
    const ScriptCommand& cmd = commands[i];
    if (ctx.stopped()) {
      result.stoppedEarly = true;
      break;
    }
    rc.command = &cmd;
    std::string expected, found;
    bool ok = false;
    try {
      ok = cmd.verb->run(rc, cmd.args, expected, found);
    } catch (const std::exception& ex) {
      expected = cmd.verb->name + " to finish";
      found = std::string("an exception: ") + ex.what();
    }
    ++result.commandsRun;
    if (ok) continue;
    ++result.failures;
    say(script.file() + ":" + std::to_string(cmd.line) + ": expected " + expected + ", found " + found);
    if (failFast) {
      result.stoppedEarly = i + 1 < commands.size();
      break;
    }
  }
  rc.command = nullptr;
  return result;
}

}  // namespace vesper
