// The helpers the runner's own verbs share, and the one call that registers them all.
#include "platform/script/BuiltinVerbs.h"

#include <charconv>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/script/PlaytestScript.h"
#include "platform/script/RunnerContext.h"

namespace vesper {

namespace verbs {

// from_chars takes no leading "+", so it is stripped first. It also stops quietly at the first
// foreign character, hence the test on `end`: "12x" stops at the x and is refused. A value too
// large for int64_t fails through `ec`.
std::optional<int64_t> ParseInt(std::string_view s) {
  int64_t v = 0;
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// from_chars reads "inf" and "nan" as valid numbers, so isfinite has to refuse them.
std::optional<double> ParseNumber(std::string_view s) {
  double v = 0;
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

bool Fail(std::string& expected, std::string& found, std::string e, std::string f) {
  expected = std::move(e);
  found = std::move(f);
  return false;
}

// On failure the query becomes the expected text and the resolver's message the found text; on
// success both stay untouched.
SceneObject* ResolveOrFail(ScriptContext& ctx, const std::string& query, std::string& expected, std::string& found) {
  std::string err;
  SceneObject* o = ResolveObjectQuery(ctx.world(), query, &err);
  if (!o) Fail(expected, found, "object " + Quote(query), err);
  return o;
}

// Components of a registered type (or a subtype), depth-first, shown or hidden.
Component* FirstComponent(World& world, std::string_view typeName, std::string& error) {
  const ComponentType* type = Registry::Instance().Find(typeName);
  // An unknown type name and a known type with no component in the scene get different messages.
  if (!type) {
    error = "no component type \"" + std::string(typeName) + "\"";
    return nullptr;
  }
  for (Component* c : world.ComponentsInOrder())
    if (c->type() && c->type()->IsA(type)) return c;
  error = "no " + type->name + " in the scene";
  return nullptr;
}

// Splits at the first dot, so "A.B.C" gives "A" and "B.C". The outputs are left alone when it
// returns false.
bool SplitDotted(std::string_view s, std::string& left, std::string& right) {
  size_t dot = s.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == s.size()) return false;
  left = std::string(s.substr(0, dot));
  right = std::string(s.substr(dot + 1));
  return true;
}

// Under a context other than RunnerContext, arguments count as unquoted.
bool ArgQuoted(ScriptContext& ctx, size_t i) {
  auto* rc = dynamic_cast<RunnerContext*>(&ctx);
  return rc && rc->Quoted(i);
}

void AddVerb(std::string name, std::string usage, int minArgs, int maxArgs,
             std::function<bool(ScriptContext&, const Args&, std::string&, std::string&)> run, ArgCheck check) {
  ScriptVerbs::Register(
      ScriptVerb{std::move(name), std::move(usage), minArgs, maxArgs, std::move(run), std::move(check)});
}

// The returned check keeps the pointer `what`, not a copy, so pass a string literal. An empty
// result means the argument is fine.
ArgCheck NumberAt(size_t i, bool integer, const char* what) {
  return [=](const Args& a) -> std::string {
    // An optional argument left off the line passes.
    if (i >= a.size()) return "";
    bool ok = integer ? ParseInt(a[i]).has_value() : ParseNumber(a[i]).has_value();
    return ok ? "" : std::string(what) + " " + Quote(a[i]) + " is not " + (integer ? "an integer" : "a number");
  };
}

// Reads args[0] without a size test, so use it only for verbs with at least one required argument.
// Both pointers are kept, as in NumberAt.
ArgCheck OneOf(const char* a, const char* b) {
  return [=](const Args& args) -> std::string {
    if (args[0] == a || args[0] == b) return "";
    return "expected " + std::string(a) + " or " + b + ", found " + Quote(args[0]);
  };
}

}  // namespace verbs

void RegisterBuiltinScriptVerbs() {
  // Makes repeated calls harmless: each verb family is registered on the first call only.
  static bool done = false;
  if (done) return;
  done = true;
  verbs::RegisterPrefsVerbs();
  verbs::RegisterFlowVerbs();
  verbs::RegisterCallVerb();
  verbs::RegisterExpectVerbs();
}

}  // namespace vesper
