// A UI text label.
#pragma once

#include <string>

#include "platform/core/TextSource.h"
#include "platform/render/TextAnchor.h"
#include "platform/ui/Graphic.h"

namespace vesper {

class Text : public Graphic, public TextSource {
  VESPER_COMPONENT(Text, Graphic)

 public:
  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;

  Text() { color = Color{0.2f, 0.2f, 0.2f, 1}; }
  void SetText(std::string t) { text = std::move(t); }
  std::string DisplayedText() const override { return text; }
};

}  // namespace vesper
