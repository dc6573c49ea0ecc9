// Light has no behaviour of its own; this file holds its declaration.
#include "platform/render/Light.h"

#include "platform/core/Registry.h"

namespace vesper {

void Light::Reflect(ComponentType& t) {
  t.Field("type", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("spotAngle", &Light::spotAngle)
      .Field("shadows", &Light::shadows);
}

}  // namespace vesper
