#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float Canvas::scaleFor(Vec2 screen) const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  // A logarithmic blend: halfway between "twice as wide" and "half as tall" is 1, not 1.25.
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  const float matched = std::exp2(logW + (logH - logW) * match);
  if (!fitInside) return matched;
  return std::min({matched, screen.x / referenceResolution.x, screen.y / referenceResolution.y});
}

Rect Canvas::canvasRect(Vec2 screen) const {
  const float s = scaleFor(screen);
  return {0, 0, screen.x / s, screen.y / s};
}

}  // namespace engine::ui
