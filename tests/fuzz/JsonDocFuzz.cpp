// Any bytes as a JSON document: parsed with every value placed where it is written, or refused
// with "path:line:col: message".
#include "platform/scene/JsonDoc.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  // A small depth limit so nesting errors are reached quickly.
  vesper::JsonParseOptions options;
  options.maxDepth = 32;
  auto doc = vesper::ParseJson("fuzz.json", vesper::fuzz::Text(data, size), error, options);
  vesper::fuzz::Report("parse", doc != nullptr, error);
  if (!doc && error.rfind("fuzz.json:", 0) != 0) __builtin_trap();
  if (!doc) return 0;
  // Every recorded position is where that value or key is written, so messages point at it.
  using Kind = vesper::JsonNode::Kind;
  auto starts = [&](uint32_t at, Kind kind) {
    if (at >= size) return false;
    char c = char(data[at]);
    switch (kind) {
      case Kind::Null: return c == 'n';
      case Kind::Bool: return c == 't' || c == 'f';
      case Kind::Int:
      case Kind::Float: return c == '-' || (c >= '0' && c <= '9');
      case Kind::String: return c == '"';
      case Kind::Array: return c == '[';
      case Kind::Object: return c == '{';
    }
    return false;
  };
  std::vector<const vesper::JsonNode*> todo{&doc->root};
  while (!todo.empty()) {
    const vesper::JsonNode* n = todo.back();
    todo.pop_back();
    if (!starts(n->offset, n->kind)) __builtin_trap();
    for (uint32_t k : n->keyOffsets)
      if (!starts(k, Kind::String)) __builtin_trap();
    for (const auto& child : n->items) todo.push_back(&child);
  }
  return 0;
}
