/*
 * Reads typed members out of parsed JSON nodes for loaders that build assets from them. A reader
 * method looks up the key, checks the node's kind and writes `out` only after the checks pass.
 * Failures go through Fail, which keeps the first message with its position and returns false, so
 * a loader can make several reads in a row and test ok() once before it uses the results.
 */
#include "platform/anim/AnimJson.h"

#include <cmath>

namespace vesper::animjson {

namespace {
std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }
}  // namespace

bool Reader::Fail(const JsonNode& n, const std::string& message) {
  if (error_.empty()) error_ = doc_.Where(n.offset) + ": " + message;
  return false;
}

bool Reader::Keys(const JsonNode& n, std::initializer_list<std::string_view> allowed, std::string_view what) {
  if (!n.IsObject()) return Fail(n, std::string(what) + ": expected an object, found " + n.KindName());
  // `keys` and `items` run in parallel, so the error for an unknown key is placed at the item that
  // belongs to it.
  for (size_t k = 0; k < n.keys.size(); ++k) {
    bool known = false;
    for (std::string_view a : allowed) known = known || n.keys[k] == a;
    if (!known) {
      std::string list;
      for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
      return Fail(n.items[k],
                  "unknown key " + Quoted(n.keys[k]) + " in " + std::string(what) + " (known: " + list + ")");
    }
  }
  return true;
}

bool Reader::Number(const JsonNode& obj, std::string_view key, double& out, bool required) {
  const JsonNode* n = obj.Find(key);
  // An absent member has no node of its own, so the error points at the object that should hold
  // it.
  if (!n) return required ? Fail(obj, Quoted(key) + " is required") : true;
  if (!n->IsNumber()) return Fail(*n, Quoted(key) + ": expected a number, found " + n->KindName());
  // The limit of 1e9 also keeps the value within float range for the overload below.
  if (!std::isfinite(n->Number()) || std::fabs(n->Number()) > 1e9)
    return Fail(*n, Quoted(key) + ": the number is out of range");
  out = n->Number();
  return true;
}

bool Reader::Number(const JsonNode& obj, std::string_view key, float& out, bool required) {
  // Starts from the present `out`, so an absent optional member hands the same value back: 0.5
  // goes in and 0.5 comes out.
  double d = out;
  if (!Number(obj, key, d, required)) return false;
  out = float(d);
  return true;
}

bool Reader::Int(const JsonNode& obj, std::string_view key, int& out, bool required) {
  const JsonNode* n = obj.Find(key);
  if (!n) return required ? Fail(obj, Quoted(key) + " is required") : true;
  // A node of kind Float is refused even when its value is whole. The bounds are checked before
  // the narrowing to int.
  if (n->kind != JsonNode::Kind::Int || n->i < -2147483647 || n->i > 2147483647)
    return Fail(*n, Quoted(key) + ": expected an integer, found " + n->KindName());
  out = int(n->i);
  return true;
}

bool Reader::Bool(const JsonNode& obj, std::string_view key, bool& out) {
  const JsonNode* n = obj.Find(key);
  if (!n) return true;
  if (n->kind != JsonNode::Kind::Bool)
    return Fail(*n, Quoted(key) + ": expected true or false, found " + n->KindName());
  out = n->b;
  return true;
}

bool Reader::String(const JsonNode& obj, std::string_view key, std::string& out, bool required) {
  const JsonNode* n = obj.Find(key);
  if (!n) return required ? Fail(obj, Quoted(key) + " is required") : true;
  if (!n->IsString()) return Fail(*n, Quoted(key) + ": expected a string, found " + n->KindName());
  out = n->s;
  return true;
}

// A null result means either absent or wrong, so callers must look at ok() to tell the two apart.
const JsonNode* Reader::List(const JsonNode& obj, std::string_view key, bool required) {
  const JsonNode* n = obj.Find(key);
  if (!n) {
    if (required) Fail(obj, Quoted(key) + " is required");
    return nullptr;
  }
  if (!n->IsArray()) {
    Fail(*n, Quoted(key) + ": expected a list, found " + n->KindName());
    return nullptr;
  }
  return n;
}

bool Reader::Arg(const JsonNode& n, Value& out) {
  switch (n.kind) {
    case JsonNode::Kind::Null: out = Value(); return true;
    case JsonNode::Kind::Bool: out = Value(n.b); return true;
    case JsonNode::Kind::Int: out = Value(n.i); return true;
    case JsonNode::Kind::Float: out = Value(n.f); return true;
    case JsonNode::Kind::String: out = Value(n.s); return true;
    default: return Fail(n, std::string("\"arg\": expected null, a bool, a number or a string, found ") + n.KindName());
  }
}

std::string FileStem(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  // Cuts at the first dot, not the last, so a double extension goes entirely: "a/door.clip.json"
  // gives "door".
  size_t dot = file.find('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

}  // namespace vesper::animjson
