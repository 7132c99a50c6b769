#pragma once
/// A screen layer: something a runtime subsystem draws flat over every canvas, in screen
/// pixels with the origin at the bottom-left, through whatever draws the canvases (the
/// renderer's UI pass). Layers draw in the order they were added to the runtime. A layer
/// knows the screen's size only when it paints, so it lays itself out there.
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/ui/rect_layout.h"

namespace engine::render {
class Texture;
}

namespace engine::ui {

/// What a layer paints with. Colours are straight RGBA 0..1; shapes are blended over what
/// lies beneath.
class Painter {
 public:
  virtual ~Painter() = default;
  /// A rectangle whose colour runs from `bottom` at its lower edge to `top` at its upper one.
  virtual void gradient(const Rect& r, Vec4 bottom, Vec4 top) = 0;
  /// A convex polygon (at least three corners, in order round it).
  virtual void polygon(const std::vector<Vec2>& corners, Vec4 color) = 0;
  /// One line or more of text of `px` pixels in the default font, placed in `box` by
  /// `align` (0 left or bottom .. 1 right or top).
  virtual void label(std::string_view text, const Rect& box, float px, Vec2 align, Vec4 color, bool bold) = 0;
  /// The whole texture stretched over `r`.
  virtual void image(const render::Texture& texture, const Rect& r) = 0;

  void rect(const Rect& r, Vec4 color) { gradient(r, color, color); }
  void disc(Vec2 center, float radius, Vec4 color);
  /// A bar of `thickness` from `a` to `b`.
  void bar(Vec2 a, Vec2 b, float thickness, Vec4 color);
};

class ScreenLayer : public Subsystem {
 public:
  /// Anything to paint this frame; a frame with no visible layer costs the pass nothing.
  virtual bool visible() const = 0;
  virtual void paint(Painter& painter, int width, int height) const = 0;
};

}  // namespace engine::ui
