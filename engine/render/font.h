#pragma once
/// Font asset: which typeface a text is drawn with (the renderer rasterises it). A scene names
/// the family; fontconfig finds its file.
#include <string>

#include "engine/core/assets.h"
#include "engine/render/font_lookup.h"

namespace engine::render {

class Font : public Asset {
 public:
  std::string family = kDefaultFontFamily;
  bool bold = false;
  /// A .ttf file that overrides the family (a font of one's own); empty: found by family.
  std::string file;

  /// The file to draw with; the lookup is kept until the family or the weight changes.
  const std::string& resolvedFile() const {
    if (!file.empty()) return file;
    if (resolved_.empty() || resolvedFamily_ != family || resolvedBold_ != bold) {
      resolved_ = findFontFile(family, bold);
      resolvedFamily_ = family;
      resolvedBold_ = bold;
    }
    return resolved_;
  }

 private:
  mutable std::string resolved_, resolvedFamily_;
  mutable bool resolvedBold_ = false;
};

}  // namespace engine::render
