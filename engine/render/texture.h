#pragma once
/// Texture asset: RGBA8 pixels (row 0 at the bottom), or a render target that a camera
/// draws into (its pixels stay empty on the CPU side). `version` goes up on every pixel
/// change so a renderer knows when to upload again.
#include <cstdint>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/math.h"

namespace engine::render {

class Texture : public Asset {
 public:
  Texture() = default;
  Texture(int width, int height, bool renderTarget = false);

  int width = 0;
  int height = 0;
  /// Drawn into by a camera (the minimap's view) instead of holding pixels.
  bool renderTarget = false;
  /// width x height x 4 bytes; empty for a render target.
  std::vector<uint8_t> pixels;
  uint64_t version = 0;

  /// Replace the pixels; false (and nothing changed) when the size does not match.
  bool setPixels(int w, int h, std::vector<uint8_t> rgba);
  /// Fill with one colour, resizing to w x h.
  void fill(int w, int h, Color c);
  /// The pixel at (x, y) as a colour; white outside the texture.
  Color pixel(int x, int y) const;
};

/// A render target a camera draws into: a texture with `renderTarget` set.
using RenderTexture = Texture;

}  // namespace engine::render
