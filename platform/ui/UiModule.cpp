/*
 * Makes the UI known to the registry in one call: first the enums, as tables pairing a name with
 * its number, then the component types. The names are plain strings, separate from the C++
 * identifiers, so a new enumerator has to be added to its table by hand, and renaming one in C++
 * leaves its registered name as it was.
 */
#include "platform/ui/UiModule.h"

#include "platform/core/Asset.h"
#include "platform/core/Registry.h"
#include "platform/render/TextAnchor.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/DropdownItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SliderValueLabel.h"
#include "platform/ui/Text.h"

namespace vesper {

void RegisterUiModule() {
  Registry& r = Registry::Instance();
  // The numbers are taken from the enumerators themselves, so reordering an enum in its header
  // cannot put a name on the wrong value.
  r.RegisterEnum<CanvasScaleMode>("CanvasScaleMode",
                                  {{"ConstantPixelSize", int(CanvasScaleMode::ConstantPixelSize)},
                                   {"ScaleWithScreenSize", int(CanvasScaleMode::ScaleWithScreenSize)}});
  r.RegisterEnum<ImageType>("ImageType", {{"Simple", int(ImageType::Simple)}, {"Filled", int(ImageType::Filled)}});
  r.RegisterEnum<FillMethod>("FillMethod", {{"Horizontal", int(FillMethod::Horizontal)},
                                            {"Vertical", int(FillMethod::Vertical)},
                                            {"Radial360", int(FillMethod::Radial360)}});
  r.RegisterEnum<ImageShape>("ImageShape", {{"Rect", int(ImageShape::Rect)},
                                            {"Rounded", int(ImageShape::Rounded)},
                                            {"Circle", int(ImageShape::Circle)},
                                            {"Pause", int(ImageShape::Pause)},
                                            {"Play", int(ImageShape::Play)},
                                            {"Skip", int(ImageShape::Skip)},
                                            {"Hint", int(ImageShape::Hint)}});
  // TextAnchor is declared in platform/render, not here, so its table is not repeated.
  RegisterTextAnchorEnum();
  r.RegisterEnum<ScrollMovementType>("ScrollMovementType", {{"Unrestricted", int(ScrollMovementType::Unrestricted)},
                                                            {"Clamped", int(ScrollMovementType::Clamped)}});
  // A new UI component has to be added to this list as well. Bases stand ahead of the classes
  // built on them: Graphic before Text, Selectable before Slider.
  RegisterTypes<Canvas, RectTransform, RectMask, Graphic, Image, Text, Selectable, Button, Slider, Dropdown,
                DropdownItem, ScrollView, SliderValueLabel>();
}
}  // namespace vesper
