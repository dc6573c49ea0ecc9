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
#include "platform/ui/Text.h"

namespace vesper {

void RegisterUiModule() {
  Registry& r = Registry::Instance();
  r.RegisterEnum<CanvasScaleMode>("CanvasScaleMode",
                                  {{"ConstantPixelSize", int(CanvasScaleMode::ConstantPixelSize)},
                                   {"ScaleWithScreenSize", int(CanvasScaleMode::ScaleWithScreenSize)}});
  r.RegisterEnum<ImageType>("ImageType", {{"Simple", int(ImageType::Simple)}, {"Filled", int(ImageType::Filled)}});
  r.RegisterEnum<FillMethod>("FillMethod", {{"Horizontal", int(FillMethod::Horizontal)},
                                            {"Vertical", int(FillMethod::Vertical)},
                                            {"Radial360", int(FillMethod::Radial360)}});
  RegisterTextAnchorEnum();
  r.RegisterEnum<ScrollMovementType>("ScrollMovementType", {{"Unrestricted", int(ScrollMovementType::Unrestricted)},
                                                            {"Clamped", int(ScrollMovementType::Clamped)}});

  r.Register<Canvas>("Canvas")
      .Field("scaleMode", &Canvas::scaleMode)
      .Field("scaleFactor", &Canvas::scaleFactor)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortOrder", &Canvas::sortOrder);

  r.Register<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Property("anchoredPosition", static_cast<Vec2 (RectTransform::*)() const>(&RectTransform::anchoredPosition),
                static_cast<void (RectTransform::*)(Vec2)>(&RectTransform::anchoredPosition));

  r.Register<RectMask>("RectMask");

  r.Register<Graphic>("Graphic")
      .Field("color", &Graphic::color)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Op("SetColor", &Graphic::SetColor)
      .Op("SetAlpha", &Graphic::SetAlpha);

  r.Register<Image, Graphic>("Image")
      .Field("sprite", &Image::sprite)
      .Field("type", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Property("fillAmount", static_cast<float (Image::*)() const>(&Image::fillAmount),
                static_cast<void (Image::*)(float)>(&Image::fillAmount))
      .Field("preserveAspect", &Image::preserveAspect)
      .Op("SetNativeSize", &Image::SetNativeSize);

  r.Register<Text, Graphic>("Text")
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Op("SetText", &Text::SetText);

  r.Register<Selectable>("Selectable")
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("disabledColor", &Selectable::disabledColor)
      .Property("interactable", static_cast<bool (Selectable::*)() const>(&Selectable::interactable),
                static_cast<void (Selectable::*)(bool)>(&Selectable::interactable))
      .Op("SetInteractable", &Selectable::SetInteractable);

  r.Register<Button, Selectable>("Button").Field("onClick", &Button::onClick).Op("Press", &Button::Press);

  r.Register<Slider, Selectable>("Slider")
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Property("value", static_cast<float (Slider::*)() const>(&Slider::value),
                static_cast<void (Slider::*)(float)>(&Slider::value))
      .Field("onValueChanged", &Slider::onValueChanged)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Op("SetValue", &Slider::SetValue);

  r.Register<Dropdown, Selectable>("Dropdown")
      .Field("options", &Dropdown::options)
      .Property("value", static_cast<int (Dropdown::*)() const>(&Dropdown::value),
                static_cast<void (Dropdown::*)(int)>(&Dropdown::value))
      .Field("onValueChanged", &Dropdown::onValueChanged)
      .Field("captionText", &Dropdown::captionText)
      .Field("itemHeight", &Dropdown::itemHeight)
      .Op("SetValue", &Dropdown::SetValue)
      .Op("Show", &Dropdown::Show)
      .Op("Hide", &Dropdown::Hide);
  r.Register<DropdownItem>("DropdownItem")
      .Field("dropdown", &DropdownItem::dropdown)
      .Field("index", &DropdownItem::index);

  r.Register<ScrollView>("ScrollView")
      .Field("content", &ScrollView::content)
      .Field("viewport", &ScrollView::viewport)
      .Field("horizontal", &ScrollView::horizontal)
      .Field("vertical", &ScrollView::vertical)
      .Field("movementType", &ScrollView::movementType)
      .Field("inertia", &ScrollView::inertia)
      .Field("decelerationRate", &ScrollView::decelerationRate)
      .Field("velocity", &ScrollView::velocity)
      .Field("onValueChanged", &ScrollView::onValueChanged)
      .Property("normalizedPosition", static_cast<Vec2 (ScrollView::*)() const>(&ScrollView::normalizedPosition),
                static_cast<void (ScrollView::*)(Vec2)>(&ScrollView::normalizedPosition))
      .Op("StopMovement", &ScrollView::StopMovement);
}

}  // namespace vesper
