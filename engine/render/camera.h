#pragma once
/// Camera component: a perspective view from its object's pose (+z forward, +y up).
/// Cameras with a target texture draw into it; of the others, the active one with the
/// highest `depth` draws the screen (ties go to the one created first).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {
class Runtime;
}

namespace engine::render {

enum class ClearMode { Color, DepthOnly, Nothing };

class Camera : public Component {
 public:
  /// Priority among screen cameras: higher wins.
  float depth = 0;
  /// Vertical field of view, degrees (clamped to 1..179 when used).
  float fieldOfView = 60;
  /// Clip planes in metres; near is kept above 0.01 and far above near when used.
  float nearClip = 0.3f;
  float farClip = 1000;
  Color clearColor{0.53f, 0.75f, 0.95f, 1};
  ClearMode clearMode = ClearMode::Color;
  /// Draw into this texture (a render target) instead of the screen; null for the screen.
  Texture* targetTexture = nullptr;
  /// Part of the target drawn into, normalised: lower-left corner and size.
  Vec2 viewportPosition{0, 0};
  Vec2 viewportSize{1, 1};

  /// World-to-view matrix of the object's current pose (left-handed, +z forward).
  Mat4 viewMatrix() const;
  /// Projection for a target of that aspect ratio (width / height), depth -1..1.
  Mat4 projectionMatrix(float aspect) const;

  /// The camera that draws the screen: active, no target texture, highest depth; or null.
  static Camera* screenCamera(const Runtime& rt);
  /// Active cameras that draw into textures, lowest depth first.
  static std::vector<Camera*> textureCameras(const Runtime& rt);
  /// The same, chosen from a list of the live cameras in hierarchy order.
  static Camera* screenCamera(const std::vector<Camera*>& live);
  static std::vector<Camera*> textureCameras(const std::vector<Camera*>& live);
};

}  // namespace engine::render
