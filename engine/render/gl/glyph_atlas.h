#pragma once
/// Glyphs of TrueType fonts (FreeType) rasterised at the pixel sizes the UI asks for and
/// packed into one 8-bit GL texture. Text layout (line breaks, alignment) lives here too,
/// so the UI pass only turns laid-out glyph quads into vertices. Needs the GL context.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/math.h"

namespace engine::gl {

/// One glyph placed on screen: its pixel rectangle (lower-left, size) and atlas uvs.
struct GlyphQuad {
  Vec2 min{0}, max{0};
  Vec2 uvMin{0}, uvMax{0};
};

struct TextBlock {
  std::vector<GlyphQuad> quads;
  int lines = 0;
  float width = 0;  ///< widest line, pixels
};

class GlyphAtlas {
 public:
  static constexpr int kSize = 1024;
  GlyphAtlas();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  /// Lay out UTF-8 `text` at `pixelSize` inside the box (lower-left `origin`, `box` size in
  /// pixels): wrapped at the box's width when `wrap`, aligned by `align` (x: 0 left .. 1
  /// right; y: 0 bottom .. 1 top). A font file that cannot be read falls back to the
  /// default font (logged once); with no font at all the block is empty.
  TextBlock layout(const std::string& fontFile, int pixelSize, std::string_view text, Vec2 origin, Vec2 box, Vec2 align,
                   bool wrap);
  /// Call once a frame before any layout: a full atlas starts over here, between frames,
  /// so no quad of the frame being drawn points at a glyph that moved.
  void beginFrame();
  /// The atlas texture (GL_R8); glyphs added by layout() are uploaded before it returns.
  unsigned texture() const { return texture_; }
  /// A point of the atlas that is fully covered: a solid rectangle drawn with the atlas.
  static Vec2 whiteUv() { return Vec2(2.0f / kSize); }
  /// Goes up each time the atlas starts over: glyph quads laid out before then are stale.
  uint64_t generation() const { return generation_; }

 private:
  struct Glyph {
    Vec2 uvMin{0}, uvMax{0};
    int width = 0, height = 0, left = 0, top = 0;
    float advance = 0;
  };
  struct Face;
  Face* face(const std::string& file);
  const Glyph* glyph(Face& f, int pixelSize, uint32_t codepoint);
  void reset();
  void reserveWhite();

  void* library_ = nullptr;  // FT_Library
  std::map<std::string, std::unique_ptr<Face>> faces_;
  std::map<std::tuple<Face*, int, uint32_t>, Glyph> glyphs_;
  unsigned texture_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool full_ = false;
  uint64_t generation_ = 0;
};

/// Decode UTF-8 into code points; a broken byte reads as U+FFFD.
std::vector<uint32_t> decodeUtf8(std::string_view s);

/// The first word of `text` wider at `pixelSize` than `width` (one the wrap would break in
/// two), if any; words part at spaces and line breaks.
std::optional<std::string> wordWiderThan(GlyphAtlas& atlas, const std::string& fontFile, int pixelSize,
                                         std::string_view text, float width);
/// The size a text is drawn at so that each of its words fits the width: `pixelSize`, or
/// smaller (down to kSmallestFit of it) for a long word, as a translation may have.
inline constexpr float kSmallestFit = 0.7f;
int fittedPixelSize(GlyphAtlas& atlas, const std::string& fontFile, int pixelSize, std::string_view text, float width);

}  // namespace engine::gl
