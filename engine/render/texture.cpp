/*
 * Keeps a texture's size, bytes and version in step: setPixels and fill change all three together,
 * and pixel reads the bytes back as floats.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {
// Clamps before scaling, so colours brighter than 1 become 255 instead of wrapping. 0.5 gives
// 127.5, which rounds to 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Texture::Texture(int w, int h, bool target) : width(std::max(0, w)), height(std::max(0, h)), renderTarget(target) {
  if (!renderTarget) pixels.assign(static_cast<size_t>(width) * height * 4, 255);
}

bool Texture::setPixels(int w, int h, std::vector<uint8_t> rgba) {
  // Negative sizes are refused before the cast, which would turn them into huge ones.
  if (w < 0 || h < 0 || rgba.size() != static_cast<size_t>(w) * h * 4) return false;
  width = w;
  height = h;
  pixels = std::move(rgba);
  ++version;
  return true;
}

void Texture::fill(int w, int h, Color c) {
  width = std::max(0, w);
  height = std::max(0, h);
  pixels.resize(static_cast<size_t>(width) * height * 4);
  const uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
  for (size_t i = 0; i < pixels.size(); i += 4) std::copy(px, px + 4, pixels.begin() + static_cast<long>(i));
  ++version;
}

Color Texture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty()) return Color::white();
  const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace engine::render
