#pragma once
/// Draws the 3-D world for one camera: the shadow map of the sun, opaque meshes (static
/// batches and single renderers, frustum- and distance-culled, front to back, what lies
/// on the ground last) with fog, the sky gradient behind them, transparent meshes, then
/// line ribbons. The static town's shadows are drawn into a map of their own only when
/// the sun, the static set or the covered square changes; each frame copies back the few
/// texels the moving objects covered and draws those objects over it. A camera looking
/// straight down into a texture (the minimap) shows the static town from a picture drawn
/// once, with only what moves drawn over it. Needs the renderer's GL context.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/render/gl/culling.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_resources.h"
#include "engine/render/primitives.h"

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
  int drawCalls = 0;  ///< every draw call of the frame, shadow and UI ones included
  int shadowDrawCalls = 0;
  long triangles = 0;    ///< triangles drawn in camera passes
  int objectsDrawn = 0;  ///< single renderers and batches that passed culling
  int objectsCulled = 0;
  int staticBatches = 0;
  /// The static town was drawn into its shadow map / its top-down picture this frame
  /// (they are kept while the sun, the static set and the covered square stay).
  bool staticShadowsDrawn = false;
  bool townMapDrawn = false;
  /// The canvases' triangles were sent to the GL: they differ from the last frame's.
  bool uiUploaded = false;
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
  /// The live cameras as of the last collect, in hierarchy order.
  const std::vector<render::Camera*>& cameras() const { return liveCameras_; }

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
    /// The share of its xz rectangle a static ground layer covers (see groundCoverage).
    float groundCover = 0;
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
  /// The frame's shadow map for `camera`, whose view is `view`; returns the sun's view-projection.
  Mat4 shadowPass(const render::Camera& camera, const Frustum& cameraView, const render::QualityLevel& q,
                  FrameStats& stats);
  void drawStaticShadows(const Mat4& lightViewProj, FrameStats& stats);
  void drawCasters(const std::vector<const Drawable*>& casters, const Mat4& lightViewProj, FrameStats& stats);
  /// Set the lit programs' per-view uniforms.
  void setUpLit(const Mat4& viewProj, const Vec3& eye, const Vec3& forward, Vec2 fog, const Vec3& fogColor,
                const Mat4& lightViewProj, float normalBias);
  /// Draws the static town seen from straight above into townMap_ when the static set,
  /// the sun or the background changed, with the ground quad that shows it.
  void ensureTownMap(const Color& background, FrameStats& stats);
  /// The sky's grid from `firstRow` up (the rows below lie on the ground).
  void drawSky(const render::Camera& camera, const Mat4& view, const Mat4& proj, int firstRow, FrameStats& stats);
  /// How many of the sky's rows the largest whole layer of ground among `visible` hides.
  int skyRowsHidden(const std::vector<const Drawable*>& visible, const Mat4& viewProj, const Vec3& eye,
                    const Vec3& forward, float farDepth) const;
  void drawLines(const Mat4& viewProj, FrameStats& stats);
  /// The lit program for 0 or 1 shadow taps, with or without a texture, with or without fog.
  Program& lit(int shadowTaps, bool textured, bool fog) {
    return lit_[(shadowTaps == 0 ? 0 : 4) + (textured ? 2 : 0) + (fog ? 1 : 0)];
  }

  Program lit_[8], depth_, sky_;
  unsigned skyVao_ = 0;
  /// The static casters' shadow map, and the one the frame samples: the static one with
  /// the moving casters drawn over it.
  Framebuffer staticShadow_, shadowMap_;
  struct ShadowKey {
    Vec3 sunDir{0};
    int size = 0;
    uint64_t staticVersion = 0;
    Vec2 centre{0};
    float depth = 0;
  } shadowKey_;
  Mat4 staticLightViewProj_{1};
  /// Texel rectangles (x, y, w, h) of the shadow map the moving casters drew into last frame.
  std::vector<std::array<int, 4>> dirtyTexels_;
  bool copyImage_ = false;
  /// The static town from straight above, and what it was drawn for.
  Framebuffer townMap_;
  GpuMesh townQuad_;
  Bounds townBounds_;
  uint64_t townVersion_ = 0;
  Vec3 townSun_{0};
  Color townBackground_{0, 0, 0, 0};
  /// Goes up whenever the static batches are rebuilt.
  uint64_t staticVersion_ = 0;
  /// The lowest point of the static town (or 0): where the lowest shadows fall.
  float staticBottom_ = 0;
  std::unordered_map<std::string, std::unique_ptr<GpuMesh>> meshes_;
  struct MeshInfo {
    long triangles;
    Bounds bounds;
  };
  std::unordered_map<const GpuMesh*, MeshInfo> meshInfo_;
  /// Each moving renderer's mesh and the shape it was made for.
  struct RendererMesh {
    render::PrimitiveKind kind{};
    Vec3 size{0};
    int segments = 0;
    std::vector<Vec2> polygon;
    const GpuMesh* mesh = nullptr;
    MeshInfo info{};
  };
  std::unordered_map<const render::MeshRenderer*, RendererMesh> rendererMeshes_;
  std::vector<std::unique_ptr<Batch>> batches_;
  uint64_t staticSignature_ = 0;
  /// The moving renderers of this frame.
  std::vector<Drawable> drawables_;
  /// The static batches, kept with them, and the squares of the ground they lie in: a
  /// view looks only at the batches in the squares it reaches.
  std::vector<Drawable> statics_;
  StaticGrid staticGrid_;
  std::vector<uint32_t> seen_;
  /// The live renderers, lines, cameras and first sun of the last walk over the scene, and what
  /// that walk was of.
  std::vector<const render::MeshRenderer*> liveRenderers_;
  std::vector<const render::LineRenderer*> liveLines_;
  std::vector<render::Camera*> liveCameras_;
  const render::DirectionalLight* liveSun_ = nullptr;
  const Runtime* walkedRuntime_ = nullptr;
  uint64_t walkedChanges_ = ~0ull;
  std::vector<Line> lines_;
  GpuMesh lineMesh_;
  Vec3 sunDir_{0};
  Vec3 sunColor_{1};
  Vec3 skyAmbient_{0.5f}, groundAmbient_{0.3f};
  float shadowStrength_ = 0.75f;
  bool sunShadows_ = true;
};

}  // namespace engine::gl
