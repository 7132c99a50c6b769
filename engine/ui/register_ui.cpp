/*
 * Binds the UI enumerations and components to the string names that scene files use for them. The
 * enumerations come first, then the components with fields of those types. Members inherited from
 * Graphic or Selectable go through two template helpers, which return the builder they were given
 * so that the caller can chain the component's own fields onto it. The strings stand apart from
 * the C++ names: when a member is renamed its string has to stay, or scenes written with it no
 * longer match.
 */
#include "engine/ui/register_ui.h"

#include "engine/scene/bind.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {

namespace {
// ComponentBuilder is a different type for each component, so the shared Selectable members need a
// template rather than one common function. The builder comes in by non-const reference, to which
// a temporary would not bind; callers therefore keep theirs in a named variable.
template <class T>
scene::ComponentBuilder<T>& selectableFields(scene::ComponentBuilder<T>& b) {
  using ui::Selectable;
  // The plain field and SetInteractable differ: the operation also repaints the tint, while a
  // write to the field leaves the graphic as it is until the next applyTint, such as the one in
  // onEnable.
  return b.field("interactable", &Selectable::interactable)
      .field("normalColor", &Selectable::normalColor)
      .field("pressedColor", &Selectable::pressedColor)
      .field("disabledColor", &Selectable::disabledColor)
      .field("targetGraphic", &Selectable::targetGraphic)
      .op("SetInteractable", &Selectable::setInteractable);
}
template <class T>
scene::ComponentBuilder<T>& graphicFields(scene::ComponentBuilder<T>& b) {
  using ui::Graphic;
  // Text's constructor turns raycastTarget off, so for a Text this field is how a scene turns it
  // on.
  return b.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}
}  // namespace

void registerUiComponents() {
  using scene::bind;
  using namespace ui;
  bind::enumeration<CanvasScaleMode>("CanvasScaleMode",
                                     {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                      {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
  bind::enumeration<ScreenMatchMode>("ScreenMatchMode", {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                                         {"Expand", ScreenMatchMode::Expand}});
  // Text::alignmentFactors computes from the enumerators' numeric values, three to a row. These
  // pairs only tie names to enumerators, so their order here has no effect on layout.
  bind::enumeration<TextAlignment>("TextAlignment", {{"UpperLeft", TextAlignment::UpperLeft},
                                                     {"UpperCenter", TextAlignment::UpperCenter},
                                                     {"UpperRight", TextAlignment::UpperRight},
                                                     {"MiddleLeft", TextAlignment::MiddleLeft},
                                                     {"MiddleCenter", TextAlignment::MiddleCenter},
                                                     {"MiddleRight", TextAlignment::MiddleRight},
                                                     {"LowerLeft", TextAlignment::LowerLeft},
                                                     {"LowerCenter", TextAlignment::LowerCenter},
                                                     {"LowerRight", TextAlignment::LowerRight}});
  bind::enumeration<ImageType>("ImageType", {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
  bind::enumeration<FillMethod>(
      "FillMethod",
      {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial", FillMethod::Radial}});
  bind::enumeration<SliderDirection>("SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                                         {"RightToLeft", SliderDirection::RightToLeft},
                                                         {"BottomToTop", SliderDirection::BottomToTop},
                                                         {"TopToBottom", SliderDirection::TopToBottom}});

  bind::component<Canvas>("Canvas")
      .field("scaleMode", &Canvas::scaleMode)
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("screenMatchMode", &Canvas::screenMatchMode)
      .field("scaleFactor", &Canvas::scaleFactor)
      .field("sortingOrder", &Canvas::sortingOrder);
  bind::component<RectLayout>("RectLayout")
      .field("anchorMin", &RectLayout::anchorMin)
      .field("anchorMax", &RectLayout::anchorMax)
      .field("pivot", &RectLayout::pivot)
      .field("sizeDelta", &RectLayout::sizeDelta)
      .field("anchoredPosition", &RectLayout::anchoredPosition);

  auto text = bind::component<Text>("Text");
  // When a scene gives both text and key, Text::shown draws the key's text. SetText clears key and
  // args, so what it sets is drawn as it stands.
  graphicFields(text)
      .field("text", &Text::text)
      .field("key", &Text::key)
      .field("args", &Text::args)
      .field("fontSize", &Text::fontSize)
      .field("alignment", &Text::alignment)
      .field("font", &Text::font)
      .field("wrap", &Text::wrap)
      .op("SetText", &Text::setText);
  auto image = bind::component<Image>("Image");
  graphicFields(image)
      .field("sprite", &Image::sprite)
      .field("type", &Image::type)
      .field("fillMethod", &Image::fillMethod)
      .field("fillReversed", &Image::fillReversed)
      .field("fillAmount", Image::fillAmountField())
      .op("SetFillAmount", &Image::setFillAmount);
  auto raw = bind::component<RawImage>("RawImage");
  graphicFields(raw)
      .field("texture", &RawImage::texture)
      .field("uvPosition", &RawImage::uvPosition)
      .field("uvSize", &RawImage::uvSize);

  auto button = bind::component<Button>("Button");
  selectableFields(button).field("onClick", &Button::onClick).op("Click", &Button::click);
  auto slider = bind::component<Slider>("Slider");
  // The stored value is private, so valueField hands out its member pointer, which bypasses
  // setValue: no clamping and no event. Slider::value constrains at each read instead, so value
  // may be filled in before minValue and maxValue; a stored 5 with a 0..1 range reads as 1.
  selectableFields(slider)
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("direction", &Slider::direction)
      .field("value", Slider::valueField())
      .field("onValueChanged", &Slider::onValueChanged)
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .op("SetValue", &Slider::setValue);
}

}  // namespace engine
