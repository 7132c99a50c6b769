// Image decoding with Debian's compiled stb_image (no implementation defined here).
#include "engine/web/image.h"

#include <stb_image.h>

#include <climits>
#include <string>

namespace engine::web {

Result<Image> decodeImage(std::string_view bytes, long long maxPixels, int maxSide) {
  if (bytes.empty()) return Error{"not an image: empty body"};
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return Error{"not an image: too many bytes"};
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // The header alone gives the size: a huge image is refused before any pixel is allocated.
  if (!stbi_info_from_memory(data, length, &w, &h, &channels))
    return Error{std::string("not an image: ") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown format")};
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide || static_cast<long long>(w) * h > maxPixels)
    return Error{"image too large: " + std::to_string(w) + "x" + std::to_string(h) + " pixels"};
  stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
  if (!pixels)
    return Error{std::string("broken image: ") + (stbi_failure_reason() ? stbi_failure_reason() : "decode failed")};
  Image img;
  img.width = w;
  img.height = h;
  img.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return img;
}

}  // namespace engine::web
