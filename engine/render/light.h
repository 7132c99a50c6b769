#pragma once
/// The sun: one directional light shining along its object's forward (+z). The first
/// active one lights the scene; with none, a default afternoon sun does.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::render {

class DirectionalLight : public Component {
 public:
  Color color{1.0f, 0.96f, 0.88f, 1};
  float intensity = 0.9f;
  /// Fill light from above and from the ground (hemisphere ambient), so shadowed sides
  /// stay bright and friendly instead of black.
  Color skyAmbient{0.47f, 0.5f, 0.58f, 1};
  Color groundAmbient{0.34f, 0.32f, 0.3f, 1};
  bool shadows = true;
  /// 0 (no darkening) .. 1 (only ambient in shadow).
  float shadowStrength = 0.75f;
};

}  // namespace engine::render
