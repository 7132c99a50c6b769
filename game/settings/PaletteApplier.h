#pragma once
/// The colour-blind-safe palette: while the preference is on, the pickup pads and beacons are
/// yellow, the drop-off ones a deep blue and the route line a light blue, colours that players
/// with red-green colour blindness tell apart (the pads' beacons also differ by shape). Placed
/// in the scenes that show them; follows the preference as it changes.
#include <string>
#include <vector>

#include "engine/core/component.h"

class PaletteApplier : public engine::Component {
 public:
  /// The materials it recolours, by asset name, each with its colour-blind-safe colour.
  struct Entry {
    std::string material;
    float r = 1, g = 1, b = 1;
  };
  static const std::vector<Entry>& safeColours();

 protected:
  void onEnable() override { apply(true); }
  void onUpdate() override { apply(false); }
  void onDisable() override;

 private:
  void apply(bool force);
  int applied_ = -1;  // -1 nothing yet, 0 the scene's own colours, 1 the safe ones
};
