#pragma once
/// Screen-space triangles for everything drawn flat over the 3-D view (canvases, screen layers):
/// pixels with the origin at the bottom-left, a colour per vertex, gathered into one draw
/// call until the texture or the way it is read changes; plain shapes of full opacity (a
/// menu's background) are drawn without a texture or blending, which a software rasteriser
/// fills at a fraction of the cost. The frame's triangles go to the
/// GL in one upload at the end, and not at all when they are the same as the last frame's
/// (a menu standing still, a HUD whose figures did not change). Needs the GL context.
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/render/gl/gl_program.h"

namespace engine::gl {

class UiBatch {
 public:
  /// How the bound texture is read: as colours, or its red channel as coverage (the
  /// glyph atlas, whose solid patch also draws see-through plain shapes); or, for plain
  /// shapes of full opacity, no texture and no blending: their vertex colours replace
  /// what is under them.
  enum Mode { kColour = 0, kCoverage = 1, kOpaque = 2 };
  struct Vertex {
    Vec2 pos;
    Vec2 uv;
    Vec4 color;
  };

  UiBatch() = default;
  ~UiBatch();
  UiBatch(const UiBatch&) = delete;
  UiBatch& operator=(const UiBatch&) = delete;
  Result<void> init();

  /// Starts gathering for the bound framebuffer of `width` x `height` pixels.
  void begin(int width, int height);
  /// Draws what is gathered (blending on, depth off) and puts the state back; the draw
  /// calls since begin().
  int end();
  /// Draw with `texture` read in `mode` from here on.
  void use(unsigned texture, int mode);
  /// A convex polygon as a fan around its first vertex.
  void fan(std::span<const Vertex> vertices);
  void polygon(const std::vector<Vec2>& points, const std::vector<Vec2>& uvs, Vec4 color);
  /// Whether the last end() sent its triangles to the GL (false: the same as before).
  bool uploaded() const { return uploaded_; }

 private:
  /// Consecutive triangles drawn with one texture and mode.
  struct Run {
    unsigned texture;
    int mode;
    size_t first, count;
  };
  void closeRun();

  Program program_, opaque_;
  unsigned vao_ = 0, vbo_ = 0;
  std::vector<Vertex> vertices_, sent_;
  std::vector<Run> runs_;
  unsigned texture_ = 0;
  int mode_ = kColour;
  size_t runStart_ = 0;
  int width_ = 0, height_ = 0;
  bool uploaded_ = false;
};

}  // namespace engine::gl
