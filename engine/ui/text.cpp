#include "engine/ui/text.h"

namespace engine::ui {

Vec2 Text::alignmentFactors() const {
  const int a = static_cast<int>(alignment);
  return {(a % 3) * 0.5f, 1.0f - (a / 3) * 0.5f};
}

}  // namespace engine::ui
