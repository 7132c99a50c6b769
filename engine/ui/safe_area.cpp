#include "engine/ui/safe_area.h"

#include <algorithm>

namespace engine::ui {

namespace {
std::function<Insets(Vec2)>& source() {
  static std::function<Insets(Vec2)> s;
  return s;
}
}  // namespace

void setInsetsSource(std::function<Insets(Vec2 screen)> s) { source() = std::move(s); }

Insets insetsFor(Vec2 screen) {
  if (!source()) return {};
  Insets in = source()(screen);
  // A quarter of the screen at most at each edge: a canvas always keeps room to lay out in.
  const float most = std::max(0.0f, screen.y) / 4;
  in.bottom = std::clamp(in.bottom, 0.0f, most);
  in.top = std::clamp(in.top, 0.0f, most);
  return in;
}

}  // namespace engine::ui
