#pragma once
/// Canvas component: the root of a UI tree drawn over the cameras' views. With
/// ScaleWithScreenSize the canvas is laid out at `referenceResolution` and scaled to the
/// screen, blending the width and height ratios by `matchWidthOrHeight` (0 = follow the
/// width, 1 = follow the height) on a logarithmic scale; with ConstantPixelSize one canvas
/// unit is `scaleFactor` pixels; with `screenMatchMode` Expand the scale is the smaller of
/// the two ratios, so the whole reference area fits on any shape of screen and the extra
/// room goes to the longer side. Canvases draw by `sortingOrder`, then hierarchy order
/// (see layout.h). A canvas lays out in the screen left between the safe area's insets
/// (safe_area.h): its rectangle starts above the bottom one; its scale stays that of the
/// whole screen.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_layout.h"

namespace engine::ui {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

class Canvas : public Component {
 public:
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float scaleFactor = 1;
  int sortingOrder = 0;

  /// Pixels per canvas unit on a screen of that size.
  float scaleFor(Vec2 screen) const;
  /// The canvas's own rectangle in canvas units: the screen between the insets divided by
  /// the scale, its origin at the bottom inset.
  Rect canvasRect(Vec2 screen) const;
};

}  // namespace engine::ui
