// A parsed JSON document that remembers where every value and key starts in the text, so the
// scene loader can name the line and column of whatever it rejects. Parsing never throws and
// stops with an error on nesting deeper than a fixed limit.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vesper {

struct JsonNode {
  enum class Kind : uint8_t { Null, Bool, Int, Float, String, Array, Object };
  Kind kind = Kind::Null;
  bool b = false;
  int64_t i = 0;
  double f = 0;
  std::string s;                  ///< String
  std::vector<JsonNode> items;    ///< Array elements, or Object values
  std::vector<std::string> keys;  ///< Object keys, parallel to items
  std::vector<uint32_t> keyOffsets;
  uint32_t offset = 0;  ///< byte offset of the value's first character

  bool IsNumber() const { return kind == Kind::Int || kind == Kind::Float; }
  double Number() const { return kind == Kind::Int ? double(i) : f; }
  bool IsArray() const { return kind == Kind::Array; }
  bool IsObject() const { return kind == Kind::Object; }
  bool IsString() const { return kind == Kind::String; }
  /// The member `key` of an object, or nullptr.
  const JsonNode* Find(std::string_view key) const;
  /// "object", "list", "string", ... for messages.
  const char* KindName() const;
};

struct JsonDoc {
  std::string path;  ///< as it appears in messages
  JsonNode root;
  std::vector<uint32_t> lineStarts;  ///< byte offset of each line's first character

  /// "path:line:col" of a byte offset (1-based line and byte column).
  std::string Where(uint32_t offset) const;
  /// The 1-based line and byte column of a byte offset.
  std::pair<int, int> LineColumn(uint32_t offset) const;
};

struct JsonParseOptions {
  size_t maxDepth = 128;
  size_t maxBytes = size_t(64) << 20;
  /// Written as parsing goes (0..1), for a loading bar on another thread.
  std::atomic<float>* progress = nullptr;
  /// Set from another thread to abandon the parse.
  const std::atomic<bool>* cancel = nullptr;
};

/// Parses `text` (comments allowed). On failure returns nullptr and sets `error` to
/// "path:line:col: message".
std::shared_ptr<JsonDoc> ParseJson(std::string path, std::string_view text, std::string& error,
                                   const JsonParseOptions& options = {});
/// Reads and parses a file; a missing or unreadable file is an error naming `path`.
std::shared_ptr<JsonDoc> ParseJsonFile(const std::string& fsPath, std::string displayPath, std::string& error,
                                       const JsonParseOptions& options = {});

}  // namespace vesper
