/*
 * Places a rectangle inside its parent from anchors, pivot, size and offset.
 */
#include "engine/ui/rect_layout.h"

namespace engine::ui {

Rect RectLayout::place(const Rect& parent) const {
  const Vec2 origin{parent.x, parent.y};
  const Vec2 size{parent.width, parent.height};
  const Vec2 lo = origin + size * anchorMin;
  const Vec2 hi = origin + size * anchorMax;
  // With both anchors at 0.5 sizeDelta is the whole size; with anchors 0 and 1 it is added to the
  // parent's size.
  const Vec2 extent = (hi - lo) + sizeDelta;
  const Vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
  const Vec2 corner = pivotAt - extent * pivot;
  return {corner.x, corner.y, extent.x, extent.y};
}

void RectLayout::stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

}  // namespace engine::ui
