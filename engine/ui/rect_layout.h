#pragma once
/// Rectangle layout of a UI element relative to its parent's rectangle, in canvas units:
/// anchors (0..1 of the parent, (0, 0) bottom-left) pick a point or a stretched area, the
/// pivot (0..1 of the element) is placed `anchoredPosition` away from the anchors'
/// reference point, and `sizeDelta` is the size beyond the anchors' span.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::ui {

/// Axis-aligned rectangle: lower-left corner and size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

class RectLayout : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  Vec2 anchoredPosition{0, 0};

  /// This element's rectangle inside a parent rectangle (same units as the parent).
  Rect place(const Rect& parent) const;
  /// Stretch over the whole parent (anchors 0..1, no size delta or offset).
  void stretch();
};

}  // namespace engine::ui
