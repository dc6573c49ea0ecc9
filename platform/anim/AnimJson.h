// Reading helpers for the animation module's JSON files (clips, controllers, timelines): typed
// member access that records the first error with its line and column, so every loader reports
// "path:line:col: key: message" without repeating the checks.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/Value.h"
#include "platform/scene/JsonDoc.h"

namespace vesper::animjson {

class Reader {
 public:
  explicit Reader(const JsonDoc& doc) : doc_(doc) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  /// Records an error at `n` (only the first one is kept). Always returns false.
  bool Fail(const JsonNode& n, const std::string& message);

  /// Every key of `n` must be one of `allowed`; `n` must be an object.
  bool Keys(const JsonNode& n, std::initializer_list<std::string_view> allowed, std::string_view what);
  /// Optional members: leave `out` alone when absent.
  bool Number(const JsonNode& obj, std::string_view key, float& out, bool required = false);
  bool Number(const JsonNode& obj, std::string_view key, double& out, bool required = false);
  bool Int(const JsonNode& obj, std::string_view key, int& out, bool required = false);
  bool Bool(const JsonNode& obj, std::string_view key, bool& out);
  bool String(const JsonNode& obj, std::string_view key, std::string& out, bool required = false);
  /// A list member; nullptr (and no error) when absent unless required.
  const JsonNode* List(const JsonNode& obj, std::string_view key, bool required = false);
  /// An event argument: null, bool, number or string.
  bool Arg(const JsonNode& n, Value& out);

 private:
  const JsonDoc& doc_;
  std::string error_;
};

/// The name an asset gets when its file names none: "timelines/GamePlay00.timeline.json" gives
/// "GamePlay00".
std::string FileStem(const std::string& path);

}  // namespace vesper::animjson
