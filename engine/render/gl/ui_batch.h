#pragma once
/// Screen-space triangles for everything drawn flat over the 3-D view (canvases, screen layers):
/// pixels with the origin at the bottom-left, a colour per vertex, gathered into one draw
/// call until the texture or the way it is read changes. Needs the GL context.
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/render/gl/gl_program.h"

namespace engine::gl {

class UiBatch {
 public:
  /// How the bound texture is read: as colours, or its red channel as coverage (the
  /// glyph atlas, whose solid patch also draws plain shapes).
  enum Mode { kColour = 0, kCoverage = 1 };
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

  /// Blending on, depth off, into the bound framebuffer of `width` x `height` pixels.
  void begin(int width, int height);
  /// Draws what is gathered and puts the state back; the draw calls since begin().
  int end();
  /// Draw with `texture` read in `mode` from here on.
  void use(unsigned texture, int mode);
  /// A convex polygon as a fan around its first vertex.
  void fan(std::span<const Vertex> vertices);
  void polygon(const std::vector<Vec2>& points, const std::vector<Vec2>& uvs, Vec4 color);

 private:
  void flush();

  Program program_;
  unsigned vao_ = 0, vbo_ = 0;
  std::vector<Vertex> vertices_;
  unsigned texture_ = 0;
  int mode_ = kColour;
  int drawCalls_ = 0;
};

}  // namespace engine::gl
