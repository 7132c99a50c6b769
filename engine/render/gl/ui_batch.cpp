/*
 * Gathers a frame's screen-space triangles on the CPU and draws them in as few calls as their
 * order allows. begin() empties the lists, use() picks the texture and mode for the triangles
 * added after it, and end() sends the vertices and draws the runs in the order they were added, so
 * later shapes cover earlier ones. init() must have succeeded before end() draws.
 */
#include "engine/render/gl/ui_batch.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstring>

#include "engine/core/assert.h"
#include "engine/render/gl/shaders.h"

namespace engine::gl {

Result<void> UiBatch::init() {
  if (auto r = program_.build(shaders::kUiVertex, shaders::kUiFragment); !r) return Error{"ui program: " + r.error()};
  if (auto r = opaque_.build(shaders::kUiVertex, shaders::kUiOpaqueFragment); !r)
    return Error{"ui program: " + r.error()};
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
  return {};
}

UiBatch::~UiBatch() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
}

void UiBatch::begin(int width, int height) {
  width_ = width;
  height_ = height;
  vertices_.clear();
  runs_.clear();
  runStart_ = 0;
  texture_ = 0;
  mode_ = kColour;
}

void UiBatch::use(unsigned texture, int mode) {
  if (texture == texture_ && mode == mode_) return;
  closeRun();
  texture_ = texture;
  mode_ = mode;
}

// A run is a range of vertices_ sharing one texture and mode: with runStart_ at 6 and 15 vertices,
// it records first 6, count 9. Switching state without adding vertices records nothing.
void UiBatch::closeRun() {
  if (vertices_.size() > runStart_) runs_.push_back({texture_, mode_, runStart_, vertices_.size() - runStart_});
  runStart_ = vertices_.size();
}

// Corners must be in order around a convex outline: five give triangles 0-1-2, 0-2-3 and 0-3-4,
// and fewer than three give none.
void UiBatch::fan(std::span<const Vertex> v) {
  for (size_t i = 2; i < v.size(); ++i)
    for (size_t k : {size_t{0}, i - 1, i}) vertices_.push_back(v[k]);
}

void UiBatch::polygon(const std::vector<Vec2>& pts, const std::vector<Vec2>& uvs, Vec4 color) {
  KERBSIDE_ASSERT(uvs.size() >= pts.size());  // else the corners read texture places past the list
  for (size_t i = 2; i < pts.size(); ++i)
    for (size_t k : {size_t{0}, i - 1, i}) vertices_.push_back({pts[k], uvs[k], color});
}

int UiBatch::end() {
  closeRun();
  uploaded_ = false;
  if (runs_.empty()) return 0;
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage builds up in the target: 0.5 over 0.5 gives 0.75,
  // where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const Vec2 screen(static_cast<float>(width_), static_cast<float>(height_));
  opaque_.use();
  opaque_.set("uScreen", screen);
  program_.use();
  program_.set("uScreen", screen);
  program_.set("uTex", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  // The vertex array does not hold this binding, and glBufferData below writes to whatever is
  // bound here.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The buffer keeps what it was last given: the same triangles are not sent again.
  const bool same = vertices_.size() == sent_.size() &&
                    std::memcmp(vertices_.data(), sent_.data(), vertices_.size() * sizeof(Vertex)) == 0;
  if (!same) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_DYNAMIC_DRAW);
    // Swapping avoids a copy; vertices_ now holds older data until begin() clears it, but the runs
    // are offsets into the buffer and stay valid.
    sent_.swap(vertices_);
    uploaded_ = true;
  }
  int mode = -1;
  unsigned texture = 0;
  bool opaque = false;
  for (const Run& r : runs_) {
    if ((r.mode == kOpaque) != opaque) {
      opaque = r.mode == kOpaque;
      (opaque ? opaque_ : program_).use();
      if (opaque)
        glDisable(GL_BLEND);
      else
        glEnable(GL_BLEND);
    }
    if (!opaque) {
      // A negative mode means no blended run has been drawn yet, which forces the first bind even
      // for texture 0.
      if (r.texture != texture || mode < 0) glBindTexture(GL_TEXTURE_2D, texture = r.texture);
      if (r.mode != mode) program_.set("uMode", mode = r.mode);
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
  }
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  return static_cast<int>(runs_.size());
}

}  // namespace engine::gl
