#pragma once
/// Draws the 3-D world for one camera: the shadow map of the sun, opaque meshes (static
/// batches and single renderers, frustum- and distance-culled, front to back) with fog,
/// the sky gradient behind them, transparent meshes, then line ribbons. Needs the
/// renderer's GL context.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_resources.h"

namespace engine {
class Runtime;
}
namespace engine::render {
class Camera;
class Material;
class MeshRenderer;
class LineRenderer;
class DirectionalLight;
struct QualityLevel;
}  // namespace engine::render

namespace engine::gl {

/// What a frame cost; the developer overlay and the benchmark print it.
struct FrameStats {
  int drawCalls = 0;        ///< every draw call of the frame, shadow and UI ones included
  int shadowDrawCalls = 0;
  long triangles = 0;       ///< triangles drawn in camera passes
  int objectsDrawn = 0;     ///< single renderers and batches that passed culling
  int objectsCulled = 0;
  int staticBatches = 0;
};

/// An axis-aligned box in world space.
struct Bounds {
  Vec3 min{0}, max{0};
};

/// The six planes of a view-projection; tests boxes against them.
class Frustum {
 public:
  explicit Frustum(const Mat4& viewProj);
  bool intersects(const Bounds& b) const;

 private:
  Vec4 planes_[6];
};

class ScenePass {
 public:
  ScenePass();
  ~ScenePass();
  Result<void> init();
  /// Walk the live scene once per frame: renderers, lines, the sun; rebuild the static
  /// batches when the set of static renderers changed.
  void collect(const Runtime& rt);
  /// Draw `camera`'s view into the bound framebuffer (w x h pixels).
  void draw(const render::Camera& camera, int w, int h, const render::QualityLevel& q, TextureCache& textures,
            FrameStats& stats);
  /// Forget the static batches (a new scene); the next collect rebuilds them.
  void invalidateStatic() { staticSignature_ = 0; }
  int staticBatchCount() const { return static_cast<int>(batches_.size()); }

 private:
  struct Drawable {
    const render::Material* material = nullptr;
    const GpuMesh* mesh = nullptr;
    Mat4 model{1};
    Bounds bounds;
    long triangles = 0;
    bool castShadows = true;
    bool receiveShadows = true;
    bool batch = false;
  };
  struct Batch;
  struct Line {
    std::vector<Vec3> points;
    float width = 0.5f;
    Vec4 color{1};
    bool onTop = false;
  };

  const GpuMesh* meshFor(const render::MeshRenderer& r, long& triangles, Bounds& local);
  void rebuildStatic(const std::vector<const render::MeshRenderer*>& statics);
  Mat4 shadowPass(const render::Camera& camera, const render::QualityLevel& q, float drawDistance, FrameStats& stats);
  void drawSky(const render::Camera& camera, const Mat4& view, const Mat4& proj, FrameStats& stats);
  void drawLines(const Mat4& viewProj, FrameStats& stats);
  /// The lit program for 0, 1 or 4 shadow taps, with or without a texture.
  Program& lit(int shadowTaps, bool textured) { return lit_[(shadowTaps == 0 ? 0 : shadowTaps == 1 ? 2 : 4) + textured]; }

  Program lit_[6], depth_, sky_;
  unsigned skyVao_ = 0;
  Framebuffer shadowMap_;
  std::unordered_map<std::string, std::unique_ptr<GpuMesh>> meshes_;
  struct MeshInfo {
    long triangles;
    Bounds bounds;
  };
  std::unordered_map<const GpuMesh*, MeshInfo> meshInfo_;
  std::vector<std::unique_ptr<Batch>> batches_;
  uint64_t staticSignature_ = 0;
  std::vector<Drawable> drawables_;
  std::vector<Line> lines_;
  GpuMesh lineMesh_;
  Vec3 sunDir_{0};
  Vec3 sunColor_{1};
  Vec3 skyAmbient_{0.5f}, groundAmbient_{0.3f};
  float shadowStrength_ = 0.75f;
  bool sunShadows_ = true;
};

}  // namespace engine::gl
