/*
 * Keeps a raw value, constrains it on every read and write, and mirrors it into the anchors of the
 * fill and handle. Setting goes through constrain and updateVisuals before the event is raised, so
 * listeners see the new state.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float Slider::constrain(float v) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // Clamping lets NaN through, because every comparison with it is false.
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  // Rounding can leave the range: with 0.5..3.7, 3.7 rounds to 4 and comes back to 3.
  if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
  return v;
}

float Slider::value() const { return constrain(value_); }

void Slider::setValue(float v) {
  // Compares constrained values, so dragging past an end raises nothing.
  const float before = value();
  setValueWithoutNotify(v);
  if (value() != before) onValueChanged.invoke(value());
}

void Slider::setValueWithoutNotify(float v) {
  value_ = constrain(v);
  updateVisuals();
}

float Slider::normalizedValue() const {
  const float span = maxValue - minValue;
  return span == 0 ? 0.0f : (value() - minValue) / span;
}

void Slider::setNormalizedValue(float t) { setValue(valueAt(t)); }

float Slider::valueAt(float along) const {
  const float t = std::clamp(along, 0.0f, 1.0f);
  return constrain(minValue + (maxValue - minValue) * t);
}

void Slider::onEnable() {
  Selectable::onEnable();
  updateVisuals();
}

// The fill stretches from the slider's start to the value, the handle's anchors sit on
// it; both along the slider's axis only, so the scene author's other anchors stay.
void Slider::updateVisuals() {
  const float t = normalizedValue();
  const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  if (RectLayout* fill = fillRect.get()) {
    // Reversed at t = 0.25, the fill spans 0.75 to 1.
    fill->anchorMin[axis] = reversed ? 1 - t : 0;
    fill->anchorMax[axis] = reversed ? 1 : t;
  }
  if (RectLayout* handle = handleRect.get()) {
    const float at = reversed ? 1 - t : t;
    handle->anchorMin[axis] = at;
    handle->anchorMax[axis] = at;
  }
}

}  // namespace engine::ui
