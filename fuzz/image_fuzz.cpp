// Downloaded images: any body a server sends is refused with a reason or decodes to the
// size it claims, inside the download limits.
#include <string_view>

#include "engine/web/image.h"
#include "engine/web/transfer.h"
#include "fuzz/fuzz_target.h"

KERBSIDE_FUZZ_TARGET(image) {
  // Smaller limits than the game's keep each run quick; the checks are the same.
  const long long maxPixels = 1024LL * 1024LL;
  const int maxSide = 2048;
  static_assert(maxPixels <= engine::web::Limits{}.maxImagePixels);
  const auto decoded =
      engine::web::decodeImage(std::string_view(reinterpret_cast<const char*>(data), size), maxPixels, maxSide);
  if (!decoded) {
    FUZZ_CHECK(!decoded.error().empty(), "an image refused without a reason");
    return 0;
  }
  const engine::web::Image& img = decoded.value();
  FUZZ_CHECK(img.width > 0 && img.height > 0 && img.width <= maxSide && img.height <= maxSide &&
                 static_cast<long long>(img.width) * img.height <= maxPixels,
             "an image over the limits was decoded");
  FUZZ_CHECK(img.rgba.size() == static_cast<size_t>(img.width) * img.height * 4, "pixels do not match the size");
  return 0;
}
