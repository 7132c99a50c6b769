#pragma once
/// Canvas component: the root of a UI tree drawn over the cameras' views. With
/// ScaleWithScreenSize the canvas is laid out at `referenceResolution` and scaled to the
/// screen, blending the width and height ratios by `matchWidthOrHeight` (0 = follow the
/// width, 1 = follow the height) on a logarithmic scale; with ConstantPixelSize one canvas
/// unit is `scaleFactor` pixels. Canvases draw by `sortingOrder`, then hierarchy order (see layout.h).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_layout.h"

namespace engine::ui {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
 public:
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;
  float scaleFactor = 1;
  int sortingOrder = 0;
  /// With ScaleWithScreenSize: never scale the reference rectangle beyond the screen, so on a
  /// screen narrower (or taller) than the reference, a portrait window included, the whole
  /// layout still shows, smaller, instead of running off the sides.
  bool fitInside = false;

  /// Pixels per canvas unit on a screen of that size.
  float scaleFor(Vec2 screen) const;
  /// The canvas's own rectangle in canvas units (origin 0, the screen divided by the scale).
  Rect canvasRect(Vec2 screen) const;
};

}  // namespace engine::ui
