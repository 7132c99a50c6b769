#pragma once
/// Graphics quality levels: a process-wide table of six levels (0 "Very Low" to 5
/// "Ultra") and the current index. The menus use 1 (Low), 3 (Medium) and 4 (High); the
/// renderer reads `current()` every frame. Reset to the default level when a runtime ends.
#include <string>
#include <vector>

namespace engine::render {

struct QualityLevel {
  std::string name;
  /// Fraction of the window's size the 3-D view is drawn at (then scaled up), 0.25..1.
  float resolutionScale = 1;
  bool shadows = false;
  /// Shadow map edge in texels (0 when shadows are off).
  int shadowMapSize = 0;
  /// Multisample count: 0 (off), 2, 4 or 8.
  int antiAliasing = 0;
  /// Far limit of what is drawn, metres.
  float drawDistance = 300;
  /// Objects whose on-screen size falls under this fraction of the view height are culled.
  float smallObjectCull = 0;
};

class QualitySettings {
 public:
  static constexpr int kDefaultLevel = 4;
  static const std::vector<QualityLevel>& levels();
  static int levelCount() { return static_cast<int>(levels().size()); }
  /// Switch level; an index outside the table is ignored (false).
  static bool setQualityLevel(int index);
  static int qualityLevel();
  static const QualityLevel& current();
  /// Goes up on every change, so a renderer can rebuild its targets.
  static unsigned changeCount();
};

}  // namespace engine::render
