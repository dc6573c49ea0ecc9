/*
 * Gives the registry a text name for each of the nine text anchor positions, so that a string such
 * as "MiddleCenter" can stand for the enum value.
 */
#include "platform/render/TextAnchor.h"

#include "platform/core/Registry.h"

namespace vesper {

void RegisterTextAnchorEnum() {
  // Names are paired with the enumerators themselves rather than literal numbers, so reordering
  // the enum keeps them right. A new enumerator needs its own entry here.
  Registry::Instance().RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", int(TextAnchor::UpperLeft)},
                                                               {"UpperCenter", int(TextAnchor::UpperCenter)},
                                                               {"UpperRight", int(TextAnchor::UpperRight)},
                                                               {"MiddleLeft", int(TextAnchor::MiddleLeft)},
                                                               {"MiddleCenter", int(TextAnchor::MiddleCenter)},
                                                               {"MiddleRight", int(TextAnchor::MiddleRight)},
                                                               {"LowerLeft", int(TextAnchor::LowerLeft)},
                                                               {"LowerCenter", int(TextAnchor::LowerCenter)},
                                                               {"LowerRight", int(TextAnchor::LowerRight)}});
}

}  // namespace vesper
