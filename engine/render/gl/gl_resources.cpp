/*
 * Owns the GL objects that drawing needs: vertex arrays for meshes, offscreen targets and uploaded
 * textures. They are made on demand and kept: a mesh refills the same buffers, a framebuffer is
 * rebuilt when its shape changes, and a cached texture is sent again when its version moves.
 * Textures flagged as render targets skip the upload and resolve to the colour texture of a
 * framebuffer kept per texture. Destructors delete GL names, so these objects must die before the
 * context does.
 */
#include "engine/render/gl/gl_resources.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "engine/render/texture.h"

namespace engine::gl {
namespace {
void filterAndWrap(GLint filter, GLint wrap) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}
}  // namespace

GpuMesh::~GpuMesh() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ebo_) glDeleteBuffers(1, &ebo_);
}

// Can be called again: the names are generated once and glBufferData replaces the old contents.
void GpuMesh::upload(const render::MeshData& data) {
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(render::MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  // The element buffer binding is stored in the bound vertex array, so vao_ has to be bound first;
  // draw() then needs to bind nothing else.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  constexpr auto stride = static_cast<GLsizei>(sizeof(render::MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(render::MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(render::MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(render::MeshVertex, uv)));
  glBindVertexArray(0);
  count_ = static_cast<int>(data.indices.size());
}

void GpuMesh::draw() const {
  // Covers a mesh that was never uploaded as well as one without indices.
  if (!count_) return;
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

void Framebuffer::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteTextures(1, &depth_);
  if (colorRb_) glDeleteRenderbuffers(1, &colorRb_);
  if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
  // Zeroed so that a second release, or the destructor after one, deletes nothing twice.
  fbo_ = color_ = depth_ = colorRb_ = depthRb_ = 0;
}

// Returns early when the existing target matches, without touching any binding, while a rebuild
// leaves the new framebuffer bound. Callers therefore still need bind() before drawing.
void Framebuffer::ensure(int width, int height, int samples) {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  // Asking for more samples than the driver has leaves the target incomplete (and the
  // view black); llvmpipe stops at 4.
  static const int maxSamples = [] {
    GLint n = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &n);
    return static_cast<int>(n);
  }();
  // Clamped before the comparison below: with a limit of 4, a request for 8 becomes 4 and matches
  // samples_ next time, where the raw 8 would rebuild the target on every call.
  samples = std::clamp(samples, 0, maxSamples);
  if (fbo_ && !depthOnly_ && width == width_ && height == height_ && samples == samples_) return;
  release();
  width_ = width;
  height_ = height;
  samples_ = samples;
  depthOnly_ = false;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  if (samples > 0) {
    glGenRenderbuffers(1, &colorRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
  } else {
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps, and there are none here, so the texture would
    // be incomplete without this.
    filterAndWrap(GL_LINEAR, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  }
  glGenRenderbuffers(1, &depthRb_);
  glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
  // Colour and depth must have the same sample count or the framebuffer is incomplete.
  if (samples > 0)
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  else
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
}

void Framebuffer::ensureDepthOnly(int size) {
  if (fbo_ && depthOnly_ && size == width_) return;
  release();
  width_ = height_ = size;
  samples_ = 0;
  depthOnly_ = true;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  filterAndWrap(GL_LINEAR, GL_CLAMP_TO_BORDER);
  const float border[4] = {1, 1, 1, 1};  // outside the map counts as lit
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  // Sampling now returns the result of a comparison instead of the depth: with 0.5 stored, a
  // reference of 0.4 passes and gives 1, while 0.6 gives 0.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  // There is no colour attachment, so colour drawing and reading are turned off to keep the
  // framebuffer complete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
}

void Framebuffer::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // The viewport is not part of a framebuffer's state, so it is set with each bind.
  glViewport(0, 0, width_, height_);
}

TextureCache::~TextureCache() { clear(); }

void TextureCache::clear() {
  for (auto& [_, e] : uploaded_) glDeleteTextures(1, &e.id);
  uploaded_.clear();
  targets_.clear();
  if (white_) glDeleteTextures(1, &white_);
  white_ = 0;
}

unsigned TextureCache::get(const render::Texture* texture) {
  if (texture && texture->renderTarget) return target(texture).colorTexture();
  // Pixels that do not cover the stated size (fields set by hand, a bad download) would
  // be read past their end by the upload: such a texture shows as plain white.
  if (!texture || texture->width <= 0 || texture->height <= 0 ||
      texture->pixels.size() < static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4) {
    if (!white_) {
      const uint8_t px[4] = {255, 255, 255, 255};
      glGenTextures(1, &white_);
      glBindTexture(GL_TEXTURE_2D, white_);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_;
  }
  // A new entry has id 0, so the first call uploads whatever the version is. Later uploads reuse
  // the id, so a name handed out earlier stays valid until clear().
  Entry& e = uploaded_[texture];
  if (e.version == texture->version && e.id) return e.id;
  if (!e.id) glGenTextures(1, &e.id);
  glBindTexture(GL_TEXTURE_2D, e.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture->pixels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  // Clamped: a sprite's edge must not pick up the opposite edge of its texture.
  filterAndWrap(GL_LINEAR, GL_CLAMP_TO_EDGE);
  // Has to follow filterAndWrap(), which sets plain GL_LINEAR here and would leave the mipmaps
  // unused.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  e.version = texture->version;
  return e.id;
}

// The texture must not be null. A size change rebuilds the framebuffer in place: the reference
// still holds, but the GL names inside it change.
Framebuffer& TextureCache::target(const render::Texture* texture) {
  Framebuffer& fb = targets_[texture];
  fb.ensure(texture->width, texture->height, 0);
  return fb;
}

}  // namespace engine::gl
