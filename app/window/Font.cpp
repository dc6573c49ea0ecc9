/*
 * Turns UTF-8 text into positioned, textured quads. Load keeps the raw font bytes; Layout and
 * Texture both go through AtlasFor, which bakes a glyph bitmap the first time a rounded pixel size
 * is asked for and keeps it in atlases_. Layout needs no GL, since the bitmap is uploaded only
 * when Texture is called. Pass both the same pixelHeight, so the quads' texture coordinates match
 * the atlas. Once a texture exists, loading another font or destroying the Font deletes it through
 * GL, so the context must still be current.
 */
#include "app/window/Font.h"

#include <epoxy/gl.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace vesper::app {

namespace {
// Latin-1 and the typographic marks writers reach for; everything else shows as '?'.
struct Range {
  uint32_t first, count;
};
// AtlasFor packs these ranges in this order into one array and numbers them the same way, 198
// entries in all. '?' must stay covered, as Find falls back to it.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2013, 2}, {0x2018, 2}, {0x201C, 2}, {0x2026, 1}};
// Atlases are baked at whole pixel sizes up to this one and scaled beyond it.
constexpr int kMaxBakedSize = 96;
}  // namespace

struct FontAtlas {
  int size = 0;
  int width = 0, height = 0;
  std::vector<unsigned char> bitmap;
  std::vector<stbtt_packedchar> chars;
  std::map<uint32_t, int> index;  // code point -> entry in chars
  float ascent = 0, lineGap = 0, lineHeight = 0;
  GLuint texture = 0;

  ~FontAtlas() {
    if (texture) glDeleteTextures(1, &texture);
  }
  // Gives -1 only when '?' itself is not indexed. U+FFFD from NextCodePoint is in no range, so
  // malformed text ends up as '?' too.
  int Find(uint32_t cp) const {
    auto it = index.find(cp);
    if (it != index.end()) return it->second;
    auto q = index.find('?');
    return q == index.end() ? -1 : q->second;
  }
};

void TextLayout::ShiftLine(size_t i, float dx) {
  const TextLine& l = lines[i];
  // Only x moves; the line's recorded width and the layout's stay as they were.
  for (size_t g = l.firstGlyph; g < l.firstGlyph + l.glyphCount; ++g) {
    glyphs[g].x0 += dx;
    glyphs[g].x1 += dx;
  }
}

// Needs i < s.size(), as the lead byte is read unchecked. E2 80 93 starts from 2, becomes 0x80 and
// then 0x2013.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i++);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks a sequence is not consumed: after E2 80 41 the first call returns
    // U+FFFD and the next one reads 41 as 'A'.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

// Defined here, where FontAtlas is complete, because the map of unique_ptr has to be able to
// delete it.
Font::Font() = default;
Font::~Font() = default;

std::string Font::DefaultPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

bool Font::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  // Empty data is ruled out first, since stb reads the header without being told a length. On
  // failure the font loaded before stays in use.
  if (data.empty() || stbtt_GetFontOffsetForIndex(data.data(), 0) < 0 ||
      !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    if (error) *error = path + (data.empty() ? ": cannot read the font" : ": not a TrueType font");
    return false;
  }
  ttf_ = std::move(data);
  atlases_.clear();
  return true;
}

FontAtlas& Font::AtlasFor(float pixelHeight) {
  // Rounding lets 15.6 and 16.2 share the 16-pixel atlas; Layout makes up the difference with its
  // scale k.
  int size = std::clamp(int(std::lround(pixelHeight)), 6, kMaxBakedSize);
  auto& slot = atlases_[size];
  if (slot) return *slot;
  slot = std::make_unique<FontAtlas>();
  FontAtlas& a = *slot;
  a.size = size;
  stbtt_fontinfo info;
  stbtt_InitFont(&info, ttf_.data(), stbtt_GetFontOffsetForIndex(ttf_.data(), 0));
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  float scale = stbtt_ScaleForPixelHeight(&info, float(size));
  a.ascent = float(asc) * scale;
  a.lineHeight = float(asc - desc) * scale;
  a.lineGap = float(gap) * scale;

  size_t total = 0;
  for (const Range& r : kRanges) total += r.count;
  a.chars.assign(total, stbtt_packedchar{});
  // Grow the square until every glyph fits.
  for (int side = 256;; side *= 2) {
    a.width = a.height = side;
    a.bitmap.assign(size_t(side) * size_t(side), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, a.bitmap.data(), side, side, 0, 1, nullptr)) break;
    bool ok = true;
    size_t at = 0;
    for (const Range& r : kRanges) {
      // Once a range does not fit, ok skips the rest and the next side starts over with an empty
      // bitmap; at 4096 the loop stops either way.
      ok = ok && stbtt_PackFontRange(&pc, ttf_.data(), 0, float(size), int(r.first), int(r.count), &a.chars[at]);
      at += r.count;
    }
    stbtt_PackEnd(&pc);
    if (ok || side >= 4096) break;
  }
  size_t at = 0;
  for (const Range& r : kRanges)
    for (uint32_t k = 0; k < r.count; ++k) a.index[r.first + k] = int(at++);
  return a;
}

unsigned Font::Texture(float pixelHeight) {
  if (!loaded()) return 0;
  FontAtlas& a = AtlasFor(pixelHeight);
  if (!a.texture) {
    glGenTextures(1, &a.texture);
    glBindTexture(GL_TEXTURE_2D, a.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a.width, a.height, 0, GL_RED, GL_UNSIGNED_BYTE, a.bitmap.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  return a.texture;
}

TextLayout Font::Layout(std::string_view text, float pixelHeight, float maxWidth) {
  TextLayout out;
  if (!loaded() || pixelHeight <= 0) return out;
  FontAtlas& a = AtlasFor(pixelHeight);
  float k = pixelHeight / float(a.size);  // beyond the largest baked size the glyphs scale
  out.lineHeight = (a.lineHeight + a.lineGap) * k;

  // Words are laid out one at a time so a word that would cross maxWidth moves to a new line.
  float penX = 0;
  size_t lineStart = 0;
  auto endLine = [&](float width) {
    out.lines.push_back(TextLine{lineStart, out.glyphs.size() - lineStart, width});
    out.width = std::max(out.width, width);
    lineStart = out.glyphs.size();
    penX = 0;
  };
  float lineWidth = 0;
  size_t i = 0;
  // Runs once past the last character so the final line gets closed too: empty text gives one line
  // of zero width, and "a\n" gives two lines.
  while (i <= text.size()) {
    if (i == text.size()) {
      endLine(lineWidth);
      break;
    }
    if (text[i] == '\n') {
      ++i;
      endLine(lineWidth);
      lineWidth = 0;
      continue;
    }
    // One word (or one run of spaces).
    bool space = text[i] == ' ';
    size_t wordEnd = i;
    while (wordEnd < text.size() && text[wordEnd] != '\n' && (text[wordEnd] == ' ') == space) ++wordEnd;
    std::vector<GlyphQuad> word;
    float x = penX;
    float baseline = a.ascent * k + out.lineHeight * float(out.lines.size());
    for (size_t j = i; j < wordEnd;) {
      int g = a.Find(NextCodePoint(text, j));
      if (g < 0) continue;
      // stb advances in atlas pixels, so the pen is divided by k and the result multiplied back.
      // At 120 pixels the atlas is the 96 one and k is 1.25: x 50 goes in as 40, and an advance of
      // 10 brings it to 62.5.
      float px = x / k, py = 0;
      stbtt_aligned_quad q;
      stbtt_GetPackedQuad(a.chars.data(), a.width, a.height, g, &px, &py, &q, 0);
      word.push_back(GlyphQuad{q.x0 * k, baseline + q.y0 * k, q.x1 * k, baseline + q.y1 * k, q.s0, q.t0, q.s1, q.t1});
      x = px * k;
    }
    // A word already at the left edge is not moved, so one longer than maxWidth overruns the line
    // instead of being split.
    if (!space && maxWidth > 0 && penX > 0 && x > maxWidth) {
      // Start the word again at the left of the next line, dropping the spaces before it.
      float from = penX;
      // endLine clears penX, hence the copy in from. The word was placed on the old baseline, so
      // it also drops by one lineHeight. Spaces before the break keep their quads in the old line
      // but do not count in its width.
      endLine(lineWidth);
      float dy = out.lineHeight;
      for (GlyphQuad& q : word) {
        q.x0 -= from;
        q.x1 -= from;
        q.y0 += dy;
        q.y1 += dy;
      }
      x -= from;
    }
    out.glyphs.insert(out.glyphs.end(), word.begin(), word.end());
    penX = x;
    if (!space) lineWidth = penX;  // trailing spaces do not widen a line
    i = wordEnd;
  }
  return out;
}

}  // namespace vesper::app
