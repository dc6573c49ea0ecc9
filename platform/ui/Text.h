// A UI text label, with the theme's soft drop shadow so light text reads over a bright scene.
#pragma once

#include <optional>
#include <string>

#include "platform/core/TextSource.h"
#include "platform/render/TextAnchor.h"
#include "platform/ui/Graphic.h"

namespace vesper {

/// Where and how a label's shadow is drawn, in screen pixels.
struct TextShadowDraw {
  Vec2 offset;  ///< pixels, y up
  Color color;  ///< its alpha already times the label's
};

class Text : public Graphic, public TextSource {
  VESPER_COMPONENT(Text, Graphic)

 public:
  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// The soft shadow under the glyphs; on by default, drawn only under text lighter than it.
  bool shadow = true;
  Color shadowColor = Color{0, 0, 0, 0.7f};
  /// Canvas units, y up (down and to the right by default).
  Vec2 shadowOffset{1.5f, -2};

  Text() { color = Color{0.2f, 0.2f, 0.2f, 1}; }
  void SetText(std::string t) { text = std::move(t); }
  std::string DisplayedText() const override { return text; }
  /// The shadow to draw at canvas scale `scale`, or none: switched off, invisible, or under text
  /// no lighter than the shadow (dark text on a light panel needs none).
  std::optional<TextShadowDraw> Shadow(float scale) const;
};

}  // namespace vesper
