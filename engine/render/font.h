#pragma once
/// Font asset: which TrueType file a text is drawn with (the renderer rasterises it).
#include <string>

#include "engine/core/assets.h"

namespace engine::render {

class Font : public Asset {
 public:
  static constexpr const char* kDefaultFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  /// Path of a .ttf file.
  std::string file = kDefaultFile;
  bool bold = false;
};

}  // namespace engine::render
