#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/static_event.h"
#include "engine/ui/strings.h"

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

void Text::setKey(std::string k, std::vector<std::string> with) {
  text = strings::textIn(strings::kFallback, k, with);
  key = std::move(k);
  args = std::move(with);
}

// Looked up again only when the language, the key or its slots change: a HUD that sets the
// same key every frame costs a comparison.
const std::string& Text::shown() const {
  if (key.empty()) return text;
  if (shownGeneration_ != strings::generation() || shownKey_ != key || shownArgs_ != args) {
    shown_ = strings::text(key, args);
    shownGeneration_ = strings::generation();
    shownKey_ = key;
    shownArgs_ = args;
  }
  return shown_;
}

void Text::setGlobalScale(float scale) { scaleSlot() = std::isfinite(scale) ? std::clamp(scale, 0.5f, 2.0f) : 1.0f; }
float Text::globalScale() { return scaleSlot(); }

}  // namespace engine::ui
