#pragma once
/// UI text component: a string drawn in `color` at `fontSize` canvas units, aligned inside
/// its rectangle. Shown while the component is enabled and its object active.
#include <string>

#include "engine/render/font.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  int fontSize = 32;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  /// Null: the default font.
  render::Font* font = nullptr;
  /// Wrap at the rectangle's width instead of running past it.
  bool wrap = true;

  void setText(std::string t) { text = std::move(t); }
  /// Horizontal (0 left, 0.5 centre, 1 right) and vertical (0 bottom .. 1 top) placement.
  Vec2 alignmentFactors() const;

  /// Every text is drawn this much larger (the player's text size, 0.5 .. 2); 1 by default.
  static void setGlobalScale(float scale);
  static float globalScale();
};

}  // namespace engine::ui
