#pragma once
/// Decoded images: 8-bit RGBA, rows from the top, width x height x 4 bytes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

namespace engine::web {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

/// Decodes PNG, JPEG, BMP, GIF or TGA bytes; refuses images over `maxPixels` pixels or
/// `maxSide` on a side before decoding them, and anything that is not an image.
Result<Image> decodeImage(std::string_view bytes, long long maxPixels, int maxSide);

}  // namespace engine::web
