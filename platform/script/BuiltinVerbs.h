// What the runner's own verbs share: number parsing, failure text, object and component look-ups,
// and registration with a parse-time argument check. Private to platform/script; each verb
// family registers from its own file (PrefsVerbs, FlowVerbs, CallVerb, ExpectVerbs).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/script/ScriptVerbs.h"

namespace vesper {

class Component;

namespace verbs {

constexpr double kTolerance = 1e-4;  ///< for numbers a script expects

using Args = std::vector<std::string>;
using ArgCheck = std::function<std::string(const Args&)>;

/// Whole text as a number ("+" allowed); nullopt for anything else, and for inf and nan.
std::optional<int64_t> ParseInt(std::string_view s);
std::optional<double> ParseNumber(std::string_view s);
std::string Quote(const std::string& s);

/// Sets what a failed line reports ("expected E, found F"); always false.
bool Fail(std::string& expected, std::string& found, std::string e, std::string f);
/// The object a query names, or nullptr with the failure set.
SceneObject* ResolveOrFail(ScriptContext& ctx, const std::string& query, std::string& expected, std::string& found);
/// The first component of a registered type (or a subtype), depth-first, shown or hidden.
Component* FirstComponent(World& world, std::string_view typeName, std::string& error);
/// "A.B" into A and B; false when either side is empty or there is no dot.
bool SplitDotted(std::string_view s, std::string& left, std::string& right);
/// Whether argument `i` of the line being run was written in double quotes.
bool ArgQuoted(ScriptContext& ctx, size_t i);

void AddVerb(std::string name, std::string usage, int minArgs, int maxArgs,
             std::function<bool(ScriptContext&, const Args&, std::string&, std::string&)> run, ArgCheck check = {});
/// Parse-time checks: argument `i` is a number (an integer); the first argument is `a` or `b`.
ArgCheck NumberAt(size_t i, bool integer, const char* what);
ArgCheck OneOf(const char* a, const char* b);

void RegisterPrefsVerbs();
void RegisterFlowVerbs();
void RegisterCallVerb();
void RegisterExpectVerbs();

}  // namespace verbs
}  // namespace vesper
