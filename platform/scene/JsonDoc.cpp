// JSON parsing for scene, prefab and settings files. nlohmann-json does the parsing through its
// event interface; a light pre-pass over the text records where each value and key begins, in
// the same order the events arrive, so every node can carry its own position.
#include "platform/scene/JsonDoc.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace vesper {

// Linear search in document order; keys[k] names items[k], so the two lists must stay the same
// length.
const JsonNode* JsonNode::Find(std::string_view key) const {
  if (kind != Kind::Object) return nullptr;
  for (size_t k = 0; k < keys.size(); ++k)
    if (keys[k] == key) return &items[k];
  return nullptr;
}

const char* JsonNode::KindName() const {
  switch (kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return "a bool";
    case Kind::Int: return "an integer";
    case Kind::Float: return "a number";
    case Kind::String: return "a string";
    case Kind::Array: return "a list";
    case Kind::Object: return "an object";
  }
  return "?";
}

std::pair<int, int> JsonDoc::LineColumn(uint32_t offset) const {
  size_t line = 0;
  if (!lineStarts.empty()) {
    auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    line = size_t(it - lineStarts.begin()) - 1;
  }
  uint32_t start = lineStarts.empty() ? 0 : lineStarts[line];
  return {int(line + 1), int(offset - start + 1)};
}

std::string JsonDoc::Where(uint32_t offset) const {
  auto [line, col] = LineColumn(offset);
  return path + ":" + std::to_string(line) + ":" + std::to_string(col);
}

namespace {

void ReportProgress(const JsonParseOptions& o, float p) {
  if (o.progress) o.progress->store(p, std::memory_order_relaxed);
}
bool Cancelled(const JsonParseOptions& o) { return o.cancel && o.cancel->load(std::memory_order_relaxed); }

bool IsDelimiter(char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case ',':
    case ':':
    case '[':
    case ']':
    case '{':
    case '}':
    case '"':
    case '/': return true;
    default: return false;
  }
}

// Start offsets of every key and value token, in document order. Only run on text the parser
// is about to read, so it can be forgiving: malformed text just yields offsets the parser
// will never ask for.
bool ScanTokenStarts(std::string_view t, std::vector<uint32_t>& out, std::vector<uint32_t>& lines,
                     const JsonParseOptions& o) {
  size_t i = 0, n = t.size();
  lines.push_back(0);
  // Skips a UTF-8 byte order mark, while offsets still count from the start of the text.
  if (n >= 3 && t.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  // Cancellation and progress are looked at about every 64 KiB, between tokens. This scan fills
  // the first 0.4 of the progress and the Builder the rest.
  size_t nextReport = size_t(1) << 16;
  while (i < n) {
    if (i >= nextReport) {
      if (Cancelled(o)) return false;
      ReportProgress(o, 0.4f * float(i) / float(n));
      nextReport = i + (size_t(1) << 16);
    }
    char c = t[i];
    if (c == '\n') {
      lines.push_back(uint32_t(i + 1));
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ':' || c == '}' || c == ']') {
      ++i;
    } else if (c == '/' && i + 1 < n && t[i + 1] == '/') {
      // The parser ends a line comment at a carriage return or NUL too, and the NUL with it.
      while (i < n && t[i] != '\n' && t[i] != '\r' && t[i] != '\0') ++i;
      if (i < n && t[i] == '\0') ++i;
    } else if (c == '/' && i + 1 < n && t[i + 1] == '*') {
      i += 2;
      while (i < n && !(t[i] == '*' && i + 1 < n && t[i + 1] == '/')) {
        if (t[i] == '\n') lines.push_back(uint32_t(i + 1));
        ++i;
      }
      // An unclosed comment leaves i beyond n, which simply ends the scan.
      i += 2;
    } else if (c == '"') {
      out.push_back(uint32_t(i));
      ++i;
      while (i < n && t[i] != '"') {
        // Steps over the escaped character, so the quote in \" does not end the string.
        if (t[i] == '\\')
          ++i;
        else if (t[i] == '\n')
          lines.push_back(uint32_t(i + 1));
        ++i;
      }
      ++i;
    } else if (c == '{' || c == '[') {
      out.push_back(uint32_t(i));
      ++i;
    } else {
      // A number or literal runs to the next delimiter.
      out.push_back(uint32_t(i));
      // The first byte is taken without a delimiter test: a lone slash lands here, and without
      // this step the loop would never advance.
      ++i;
      while (i < n && !IsDelimiter(t[i])) ++i;
    }
  }
  return true;
}

// Receives the parser's events and builds the node tree. Open containers wait on stack_; a
// finished one moves into its parent, or into root when none is left. Each value start and key
// takes exactly one recorded offset, and end events take none. For {"a":1} the offsets are 0, 1
// and 5: the object, the key, the number. Returning false stops the parse.
class Builder {
 public:
  using json = nlohmann::json;
  Builder(const std::vector<uint32_t>& offsets, const JsonParseOptions& o) : offsets_(offsets), opts_(o) {}

  bool null() { return Leaf(JsonNode::Kind::Null); }
  bool boolean(bool v) {
    JsonNode n = Make(JsonNode::Kind::Bool);
    n.b = v;
    return Add(std::move(n));
  }
  bool number_integer(json::number_integer_t v) {
    JsonNode n = Make(JsonNode::Kind::Int);
    n.i = v;
    return Add(std::move(n));
  }
  bool number_unsigned(json::number_unsigned_t v) {
    // Values up to INT64_MAX stay integers; from 9223372036854775808 on they become doubles and
    // may lose low digits.
    if (v <= uint64_t(INT64_MAX)) return number_integer(int64_t(v));
    JsonNode n = Make(JsonNode::Kind::Float);
    n.f = double(v);
    return Add(std::move(n));
  }
  bool number_float(json::number_float_t v, const std::string&) {
    JsonNode n = Make(JsonNode::Kind::Float);
    n.f = v;
    return Add(std::move(n));
  }
  bool string(std::string& v) {
    JsonNode n = Make(JsonNode::Kind::String);
    n.s = std::move(v);
    return Add(std::move(n));
  }
  bool binary(json::binary_t&) { return Fail(0, "binary values are not JSON"); }
  bool start_object(std::size_t) { return Open(JsonNode::Kind::Object); }
  bool start_array(std::size_t) { return Open(JsonNode::Kind::Array); }
  // Only the key is stored now; its value follows through Add, or through Open and Close, which
  // keeps keys and items paired by index.
  bool key(std::string& k) {
    uint32_t at = NextOffset();
    JsonNode& obj = stack_.back();
    obj.keys.push_back(std::move(k));
    obj.keyOffsets.push_back(at);
    return true;
  }
  bool end_object() {
    JsonNode& obj = stack_.back();
    // Checked while the object is still on the stack, once all its keys are known.
    if (!CheckDuplicateKeys(obj)) return false;
    return Close();
  }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    // Cuts the library's prefix and its own line and column from the message, since Where puts the
    // position in front.
    std::string what = ex.what();
    size_t col = what.find("column ");
    size_t colon = col == std::string::npos ? std::string::npos : what.find(": ", col);
    if (colon != std::string::npos) {
      what = what.substr(colon + 2);
    } else if (size_t p = what.find("] "); p != std::string::npos) {
      what = what.substr(p + 2);
    }
    // The parser's position counts bytes read, so the last one read lies one before it.
    uint32_t at = uint32_t(position > 0 ? position - 1 : 0);
    // A number too large for a double (out_of_range 406) is a whole token: point at its start,
    // which is the next position the pre-pass recorded.
    if (ex.id == 406 && next_ < offsets_.size()) at = offsets_[next_];
    return Fail(at, what);
  }

  JsonNode root;
  bool haveRoot = false;
  bool failed = false;
  uint32_t errorOffset = 0;
  std::string error;

 private:
  uint32_t NextOffset() {
    // If the events outnumber the recorded offsets, the last one is reused rather than reading
    // past the end.
    uint32_t at = next_ < offsets_.size() ? offsets_[next_] : (offsets_.empty() ? 0 : offsets_.back());
    ++next_;
    if ((next_ & 4095) == 0) {
      // Only notes the request, as this function must return an offset; the next Add turns it into
      // a failure.
      if (Cancelled(opts_)) cancelled_ = true;
      if (!offsets_.empty()) ReportProgress(opts_, 0.4f + 0.6f * float(next_) / float(offsets_.size()));
    }
    return at;
  }
  JsonNode Make(JsonNode::Kind k) {
    JsonNode n;
    n.kind = k;
    n.offset = NextOffset();
    return n;
  }
  bool Leaf(JsonNode::Kind k) { return Add(Make(k)); }
  bool Add(JsonNode n) {
    if (cancelled_) return Fail(n.offset, "cancelled");
    if (stack_.empty()) {
      root = std::move(n);
      haveRoot = true;
    } else {
      stack_.back().items.push_back(std::move(n));
    }
    return true;
  }
  bool Open(JsonNode::Kind k) {
    JsonNode n = Make(k);
    // Tested before the push, so at most maxDepth containers are open at once: with a limit of 2,
    // the third bracket of [[[ fails.
    if (stack_.size() >= opts_.maxDepth)
      return Fail(n.offset, "nested deeper than " + std::to_string(opts_.maxDepth) + " levels");
    stack_.push_back(std::move(n));
    return true;
  }
  bool Close() {
    // Taken off the stack first, so that Add sees the parent on top.
    JsonNode n = std::move(stack_.back());
    stack_.pop_back();
    return Add(std::move(n));
  }
  bool CheckDuplicateKeys(const JsonNode& obj) {
    const auto& keys = obj.keys;
    if (keys.size() < 2) return true;
    std::vector<size_t> order(keys.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    // Sorts indices, leaving the object's own order alone. Stability keeps equal keys in document
    // order, so the error points at the repeat: for b, a, b the order is 1, 0, 2 and key 2 is
    // reported.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    for (size_t k = 1; k < order.size(); ++k)
      if (keys[order[k]] == keys[order[k - 1]])
        return Fail(obj.keyOffsets[order[k]], "duplicate key \"" + keys[order[k]] + "\"");
    return true;
  }
  bool Fail(uint32_t at, std::string msg) {
    // The first failure wins; later ones keep its message and position.
    if (!failed) {
      failed = true;
      errorOffset = at;
      error = std::move(msg);
    }
    return false;
  }

  // Held by reference, so the offsets and options must outlive the Builder.
  const std::vector<uint32_t>& offsets_;
  const JsonParseOptions& opts_;
  std::vector<JsonNode> stack_;
  size_t next_ = 0;
  bool cancelled_ = false;
};

}  // namespace

std::shared_ptr<JsonDoc> ParseJson(std::string path, std::string_view text, std::string& error,
                                   const JsonParseOptions& options) {
  auto doc = std::make_shared<JsonDoc>();
  doc->path = std::move(path);
  // Offsets are stored in 32 bits, so maxBytes must stay below 4 GiB.
  if (text.size() > options.maxBytes) {
    error = doc->path + ": the file is larger than " + std::to_string(options.maxBytes >> 20) + " MiB";
    return nullptr;
  }
  std::vector<uint32_t> offsets;
  // Must run before the parse: the Builder consumes the offsets, and Where needs the line starts
  // even when parsing fails.
  if (!ScanTokenStarts(text, offsets, doc->lineStarts, options)) {
    error = doc->path + ": cancelled";
    return nullptr;
  }
  Builder b(offsets, options);
  bool ok = false;
  try {
    // The two flags refuse text after the document and allow comments, which the scan above skips
    // likewise.
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &b, nlohmann::json::input_format_t::json, true, true);
  } catch (const std::exception& e) {  // the event parser reports through parse_error; belt and braces
    if (!b.failed) {
      b.failed = true;
      b.error = e.what();
    }
  }
  if (!ok || b.failed || !b.haveRoot) {
    error = doc->Where(b.errorOffset) + ": " + (b.error.empty() ? std::string("not a JSON document") : b.error);
    return nullptr;
  }
  doc->root = std::move(b.root);
  ReportProgress(options, 1.0f);
  return doc;
}

std::shared_ptr<JsonDoc> ParseJsonFile(const std::string& fsPath, std::string displayPath, std::string& error,
                                       const JsonParseOptions& options) {
  // Binary mode keeps the bytes as stored, so offsets match the file. Messages use displayPath,
  // never fsPath.
  std::ifstream in(fsPath, std::ios::binary);
  if (!in) {
    error = displayPath + ": cannot open the file";
    return nullptr;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  return ParseJson(std::move(displayPath), text, error, options);
}

}  // namespace vesper
