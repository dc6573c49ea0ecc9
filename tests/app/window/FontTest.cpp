// Text layout for labels: UTF-8, line breaks and word wrapping inside a width.
#include <gtest/gtest.h>

#include <string>

#include "app/window/Font.h"

using vesper::app::Font;
using vesper::app::NextCodePoint;

TEST(Font, DecodesUtf8AndMarksBrokenBytes) {
  struct Case {
    std::string text;
    std::vector<uint32_t> codePoints;
  } cases[] = {
      {"Az", {'A', 'z'}},
      {"caf\xC3\xA9", {'c', 'a', 'f', 0xE9}},
      {"\xE2\x80\xA6!", {0x2026, '!'}},
      {"\xF0\x9F\x94\x91", {0x1F511}},
      {"a\xC3", {'a', 0xFFFD}},  // cut short at the end
      {"\x80x", {0xFFFD, 'x'}},  // a stray continuation byte
      {"\xC3(", {0xFFFD, '('}},  // a lead byte without its continuation keeps the next one
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> got;
    for (size_t i = 0; i < c.text.size();) got.push_back(NextCodePoint(c.text, i));
    EXPECT_EQ(got, c.codePoints) << c.text;
  }
}

TEST(Font, WrapsWordsInsideTheWidthAndKeepsLineBreaks) {
  Font font;
  std::string error;
  ASSERT_TRUE(font.Load(Font::DefaultPath(), &error)) << error;

  auto one = font.Layout("The door is locked", 20);
  ASSERT_EQ(one.lines.size(), 1u);
  float full = one.width;
  EXPECT_GT(full, 100);
  EXPECT_NEAR(one.height(), one.lineHeight, 1e-4f);

  // Narrower than the sentence: it breaks between words, never inside one, and no line is
  // wider than asked unless a single word is.
  auto wrapped = font.Layout("The door is locked", 20, full * 0.6f);
  ASSERT_EQ(wrapped.lines.size(), 2u);
  for (const auto& line : wrapped.lines) EXPECT_LE(line.width, full * 0.6f);
  EXPECT_EQ(wrapped.glyphs.size(), one.glyphs.size()) << "every character is still there";
  // The second line starts at the left edge, one line down.
  const auto& first = wrapped.glyphs[wrapped.lines[1].firstGlyph];
  EXPECT_LT(first.x0, 3);
  EXPECT_GT(first.y0, wrapped.lineHeight * 0.9f);

  auto word = font.Layout("Unbreakable", 20, 10);
  EXPECT_EQ(word.lines.size(), 1u) << "a word wider than the box stays whole";

  auto broken = font.Layout("Hint\n\nSkip", 20);
  ASSERT_EQ(broken.lines.size(), 3u);
  EXPECT_EQ(broken.lines[1].glyphCount, 0u);
  EXPECT_FALSE(Font().Load("/nonexistent/font.ttf", &error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
}
