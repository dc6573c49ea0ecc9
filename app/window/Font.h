// Text for the renderer: a TrueType font baked into glyph atlases with stb_truetype, one atlas
// per pixel size in use, and line layout with word wrapping. Text is UTF-8; characters the
// atlas lacks show as "?".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vesper::app {

/// One glyph placed by Layout: pixels in a y-down space whose origin is the top-left of the
/// first line, and atlas texture coordinates.
struct GlyphQuad {
  float x0, y0, x1, y1;
  float s0, t0, s1, t1;
};

struct TextLine {
  size_t firstGlyph = 0, glyphCount = 0;
  float width = 0;
};

struct TextLayout {
  std::vector<GlyphQuad> glyphs;
  std::vector<TextLine> lines;
  float lineHeight = 0;
  float width = 0;  ///< widest line
  float height() const { return lineHeight * float(lines.size()); }
  /// Moves line `i`'s glyphs right by `dx`.
  void ShiftLine(size_t i, float dx);
};

struct FontAtlas;

class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Reads a .ttf file. False with a message when it is missing or not a font.
  bool Load(const std::string& path, std::string* error);
  bool loaded() const { return !ttf_.empty(); }

  /// Lays out `text` at `pixelHeight` (the line height), breaking at '\n' and, when
  /// `maxWidth` > 0, between words that would run past it.
  TextLayout Layout(std::string_view text, float pixelHeight, float maxWidth = 0);
  /// The OpenGL texture (one red channel of coverage) of the atlas Layout used for
  /// `pixelHeight`; made on first use, so call with a current context.
  unsigned Texture(float pixelHeight);

  /// The default: DejaVu Sans from the system fonts.
  static std::string DefaultPath();

 private:
  FontAtlas& AtlasFor(float pixelHeight);
  std::vector<unsigned char> ttf_;
  std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

/// Next code point of UTF-8 text at `i` (advanced); malformed bytes read as U+FFFD.
uint32_t NextCodePoint(std::string_view s, size_t& i);

}  // namespace vesper::app
