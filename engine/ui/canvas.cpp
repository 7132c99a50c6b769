#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/safe_area.h"

namespace engine::ui {

// The scale follows the whole screen, so a control keeps its size in pixels (a thumb's
// width) while a banner shows; the canvas is then shorter by the banner's strip.
float Canvas::scaleFor(Vec2 screen) const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  // A logarithmic blend: halfway between "twice as wide" and "half as tall" is 1, not 1.25.
  if (screenMatchMode == ScreenMatchMode::Expand)
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  return std::exp2(logW + (logH - logW) * match);
}

Rect Canvas::canvasRect(Vec2 screen) const {
  const float s = scaleFor(screen);
  const Insets in = insetsFor(screen);
  return {0, in.bottom / s, screen.x / s, (screen.y - in.bottom - in.top) / s};
}

}  // namespace engine::ui
