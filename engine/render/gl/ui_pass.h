#pragma once
/// Draws every shown canvas over the 3-D view, in screen pixels, in the UI module's draw
/// order (the reverse of the order pointers hit things), then the runtime's screen layers
/// over them (ui/screen_layer.h). Images (solid, sprite, filled horizontally, vertically
/// or radially), raw images (camera targets) and text. Quads are batched until the texture
/// changes. Needs the GL context.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/render/gl/glyph_atlas.h"
#include "engine/render/gl/ui_batch.h"
#include "engine/ui/rect_layout.h"

namespace engine {
class Runtime;
class GameObject;
}  // namespace engine
namespace engine::ui {
class Canvas;
class Image;
class ScreenLayer;
class RawImage;
class Text;
}  // namespace engine::ui

namespace engine::gl {

class TextureCache;
struct FrameStats;

/// The corners of a filled image's visible part, as a fan around its first point
/// (screen pixels, lower-left origin), with uvs; empty when nothing shows.
struct FillShape {
  std::vector<Vec2> points;  ///< a convex polygon
  std::vector<Vec2> uvs;
};
/// The part of `rect` (with uvs `uv0`..`uv1`) that `image`'s fill shows.
FillShape fillShape(const ui::Image& image, const ui::Rect& rect, Vec2 uv0, Vec2 uv1);

class UiPass {
 public:
  Result<void> init();
  /// Draw the canvases, then the screen layers, into the bound framebuffer of `width` x
  /// `height` pixels.
  void draw(const Runtime& rt, int width, int height, TextureCache& textures, FrameStats& stats);
  /// Only the screen layers (the game stands still beneath one that covers it).
  void drawLayers(const Runtime& rt, int width, int height, TextureCache& textures, FrameStats& stats);

 private:
  void layers(const std::vector<ui::ScreenLayer*>& shown, int width, int height, TextureCache& textures);
  void image(const ui::Image& img, const ui::Rect& r, TextureCache& textures);
  void rawImage(const ui::RawImage& img, const ui::Rect& r, TextureCache& textures);
  void text(const ui::Text& t, const ui::Rect& r, float scale);
  /// A laid-out text's glyph quads into the batch.
  void emit(const TextBlock& block, Vec4 color);

  UiBatch batch_;
  std::unique_ptr<GlyphAtlas> atlas_;
  /// The fitted size of each text, wrap width and size drawn lately (see fittedPixelSize).
  std::unordered_map<std::string, int> fitted_;
  /// Each text drawn lately, by its words, font, size, box and alignment, laid out; kept
  /// while the atlas keeps the glyphs its quads point at.
  struct LaidOut {
    TextBlock block;
    uint64_t atlasGeneration = 0;
  };
  std::unordered_map<std::string, LaidOut> laidOut_;
  // The root canvases, found by walking the whole scene: kept while nothing goes live or
  // stops being live in it (the walk was a fifth of the main thread's frame in town).
  std::vector<ui::Canvas*> canvases_;
  const Runtime* canvasesOf_ = nullptr;
  uint64_t canvasesAt_ = 0;
};

}  // namespace engine::gl
