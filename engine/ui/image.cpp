#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// The scene file writes the field directly, so reading clamps too.
float Image::fillAmount() const { return clamp01(fillAmount_); }

void Image::setFillAmount(float amount) { fillAmount_ = clamp01(amount); }

}  // namespace engine::ui
