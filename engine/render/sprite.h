#pragma once
/// Sprite asset: a rectangle of a texture, or (with no texture) a solid colour. UI images
/// multiply it by their own colour.
#include "engine/core/assets.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine::render {

class Sprite : public Asset {
 public:
  /// Null for a solid-colour sprite.
  Texture* texture = nullptr;
  /// Pixel rectangle in the texture (x, y from the bottom-left, width, height); a zero
  /// size means the whole texture.
  Vec4 rect{0, 0, 0, 0};
  /// The colour of a solid sprite, and a tint of a textured one.
  Color color = Color::white();
};

}  // namespace engine::render
