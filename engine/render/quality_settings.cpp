#include "engine/render/quality_settings.h"

#include "engine/core/static_event.h"

namespace engine::render {

namespace {
// Chosen for a software rasteriser, where every pixel shaded costs and the draw calls do
// not: drawing below the window's size saves less than the stretch over it costs, and
// multisampling or an edge filter costs a full-screen pass or more, so the menu's levels
// draw at the window's size without smoothing. Low has no shadows; Medium has the sun's
// shadows (one tap a pixel); High sharpens them and draws farther. The levels the menus
// do not offer keep the old recipes (Very Low smaller, Ultra smoothed).
const std::vector<QualityLevel> kLevels = {
    {"Very Low", 0.5f, false, 0, 0, 120, 0.02f},      {"Low", 1.0f, false, 0, 0, 180, 0.01f},
    {"Medium Low", 1.0f, true, 1024, 0, 220, 0.006f}, {"Medium", 1.0f, true, 1536, 0, 260, 0.004f},
    {"High", 1.0f, true, 2048, 0, 400, 0.002f},       {"Ultra", 1.0f, true, 4096, 4, 600, 0.0f},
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
