// Text labels are data for the renderer: their behaviour is in the header, their declaration here.
#include "platform/ui/Text.h"

#include "platform/core/Registry.h"

namespace vesper {

void Text::Reflect(ComponentType& t) {
  t.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Op("SetText", &Text::SetText);
}

}  // namespace vesper
