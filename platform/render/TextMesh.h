// Text drawn in the world (the number labels on doors and drawers), facing -Z like a sprite.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TextSource.h"
#include "platform/render/TextAnchor.h"

namespace vesper {

class TextMesh : public Component, public TextSource {
  VESPER_COMPONENT(TextMesh, Component)

 public:
  std::string text;
  int fontSize = 0;            ///< points; 0 uses the renderer's default
  float characterSize = 0.1f;  ///< world height of a line at the default size, metres
  Color color = Color::White();
  TextAnchor anchor = TextAnchor::MiddleCenter;

  std::string DisplayedText() const override { return text; }
};

}  // namespace vesper
