#include "engine/render/quality_settings.h"

#include "engine/core/static_event.h"

namespace engine::render {

namespace {
// Each step up costs more fill (resolution, samples) or more passes (shadows) and draws
// farther; 1, 3 and 4 are the menu's Low, Medium and High and differ in what they cost
// and show: Low draws at three quarters of the window's size without shadows, Medium at
// full size with them, High sharpens them and smooths edges.
const std::vector<QualityLevel> kLevels = {
    {"Very Low", 0.5f, false, 0, 0, 120, 0.02f},
    {"Low", 0.75f, false, 0, 0, 180, 0.01f},
    {"Medium Low", 0.85f, true, 512, 0, 220, 0.006f},
    {"Medium", 1.0f, true, 1024, 0, 260, 0.004f},
    {"High", 1.0f, true, 2048, 4, 400, 0.002f},
    {"Ultra", 1.0f, true, 4096, 8, 600, 0.0f},
};

struct State {
  int index = QualitySettings::kDefaultLevel;
  unsigned changes = 0;
  State() {
    detail::registerStaticReset([this] {
      index = QualitySettings::kDefaultLevel;
      ++changes;
    });
  }
};

State& state() {
  static State s;
  return s;
}
}  // namespace

const std::vector<QualityLevel>& QualitySettings::levels() { return kLevels; }

bool QualitySettings::setQualityLevel(int index) {
  if (index < 0 || index >= levelCount()) return false;
  State& s = state();
  if (s.index != index) {
    s.index = index;
    ++s.changes;
  }
  return true;
}

int QualitySettings::qualityLevel() { return state().index; }

const QualityLevel& QualitySettings::current() { return kLevels[static_cast<size_t>(state().index)]; }

unsigned QualitySettings::changeCount() { return state().changes; }

}  // namespace engine::render
