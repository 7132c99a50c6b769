#pragma once
/// GPU-side objects the renderer owns: meshes in vertex buffers, framebuffers and
/// uploaded textures. All need the renderer's GL context to be current.
#include <cstdint>
#include <unordered_map>

#include "engine/render/primitives.h"

namespace engine::render {
class Texture;
}

namespace engine::gl {

/// A mesh in a vertex array: positions, normals, uvs and 32-bit indices.
class GpuMesh {
 public:
  GpuMesh() = default;
  explicit GpuMesh(const render::MeshData& data) { upload(data); }
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;
  void upload(const render::MeshData& data);
  void draw() const;
  int indexCount() const { return count_; }

 private:
  unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
  int count_ = 0;
};

/// A colour (RGBA8 texture, or multisampled renderbuffer) plus depth target.
class Framebuffer {
 public:
  ~Framebuffer() { release(); }
  /// (Re)creates when the size or sample count changed; depthTexture gives a shadow map.
  void ensure(int width, int height, int samples = 0);
  void ensureDepthOnly(int size);
  void bind() const;
  unsigned id() const { return fbo_; }
  unsigned colorTexture() const { return color_; }
  unsigned depthTexture() const { return depth_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return samples_; }

 private:
  void release();
  unsigned fbo_ = 0, color_ = 0, depth_ = 0, colorRb_ = 0, depthRb_ = 0;
  int width_ = 0, height_ = 0, samples_ = -1;
  bool depthOnly_ = false;
};

/// Texture assets uploaded on first use and again whenever their version changes.
class TextureCache {
 public:
  ~TextureCache();
  /// The GL name of the texture's pixels; a 1x1 white texture for null.
  unsigned get(const render::Texture* texture);
  /// Render targets are drawn into by cameras: the framebuffer kept for that texture.
  Framebuffer& target(const render::Texture* texture);
  void clear();

 private:
  struct Entry {
    unsigned id = 0;
    uint64_t version = ~0ull;
  };
  std::unordered_map<const render::Texture*, Entry> uploaded_;
  std::unordered_map<const render::Texture*, Framebuffer> targets_;
  unsigned white_ = 0;
};

}  // namespace engine::gl
