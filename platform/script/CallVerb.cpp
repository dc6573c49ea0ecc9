// call COMPONENT.OPERATION [ARG] | call OBJECT COMPONENT.OPERATION [ARG]: an operation called by
// name as a scene binding would, on the first component of the type or on a named object.
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/script/BuiltinVerbs.h"

namespace vesper::verbs {

namespace {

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

}  // namespace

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

}  // namespace vesper::verbs
