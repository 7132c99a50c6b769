#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/static_event.h"

namespace engine::ui {
namespace {
float& scaleSlot() {
  static float scale = 1;
  static const bool hooked = [] {
    detail::registerStaticReset([] { scale = 1; });
    return true;
  }();
  (void)hooked;
  return scale;
}
}  // namespace

Vec2 Text::alignmentFactors() const {
  const int a = static_cast<int>(alignment);
  return {(a % 3) * 0.5f, 1.0f - (a / 3) * 0.5f};
}

void Text::setGlobalScale(float scale) { scaleSlot() = std::isfinite(scale) ? std::clamp(scale, 0.5f, 2.0f) : 1.0f; }
float Text::globalScale() { return scaleSlot(); }

}  // namespace engine::ui
