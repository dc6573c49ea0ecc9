// Text labels are data for the renderer: their behaviour is in the header, their declaration here.
#include "platform/ui/Text.h"

#include "platform/core/Registry.h"

namespace vesper {

namespace {
float Luma(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
}  // namespace

std::optional<TextShadowDraw> Text::Shadow(float scale) const {
  Color c = DrawColor();
  if (!shadow || c.a <= 0 || shadowColor.a <= 0) return std::nullopt;
  if (Luma(c) <= Luma(shadowColor) + 0.25f) return std::nullopt;
  Color s = shadowColor;
  s.a *= c.a;
  return TextShadowDraw{shadowOffset * scale, s};
}

void Text::Reflect(ComponentType& t) {
  t.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("shadow", &Text::shadow)
      .Field("shadowColor", &Text::shadowColor)
      .Field("shadowOffset", &Text::shadowOffset)
      .Op("SetText", &Text::SetText);
}

}  // namespace vesper
