#pragma once
/// Slider component: a value between `minValue` and `maxValue` (whole numbers only when
/// `wholeNumbers`), set by dragging a pointer along its rectangle; every change raises
/// `onValueChanged` with the new value as a float. Its fill and handle rectangles follow
/// the value.
#include "engine/core/scene_event.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  SceneEvent onValueChanged;
  /// Stretched from the start up to the value (may be unset).
  Ref<RectLayout> fillRect;
  /// Placed at the value (may be unset).
  Ref<RectLayout> handleRect;

  /// Always within min..max (and whole when asked), whatever was set.
  float value() const;
  /// Clamp, round, and raise onValueChanged when the value changes.
  void setValue(float v);
  /// Set without raising the event (a screen showing a stored setting).
  void setValueWithoutNotify(float v);
  /// 0..1 along the slider.
  float normalizedValue() const;
  void setNormalizedValue(float t);
  /// Value at a point of the slider's own rectangle (0..1 along its direction).
  float valueAt(float along) const;

  static constexpr auto valueField() { return &Slider::value_; }

 protected:
  void onEnable() override;

 private:
  float constrain(float v) const;
  void updateVisuals();
  float value_ = 0;
};

}  // namespace engine::ui
