#include "engine/render/gl/scene_pass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <tuple>

#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/gl/sky_cover.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"

namespace engine::gl {

// Static geometry is merged per material and per square of this many metres: few draw
// calls for a town, yet culling still drops the squares behind the camera.
constexpr float kBatchCell = 48.0f;
// Half the side of the square around the camera that must have shadows, metres: a driver
// sees the shadows near the car, and a small square keeps their edges sharp.
constexpr float kShadowRadius = 50.0f;
// The static shadow map covers a wider square, so the camera can travel this far (in the
// sun's view) before the static town is drawn into it again.
constexpr float kShadowMargin = 25.0f;
constexpr float kStaticShadowRadius = kShadowRadius + kShadowMargin;
// The minimap's picture of the static town: texels per metre, and its largest edge.
constexpr float kTownMapTexelsPerMetre = 2.0f;
constexpr int kTownMapMaxSize = 2048;
// The shadow map's texels the moving casters drew over are copied back from the static
// map in tiles of this many texels a side.
constexpr int kDirtyTile = 32;
// Under this height of the sun (the sine of its elevation), shadows stretch too far to
// tell whether a moving caster's shadow reaches the view: every caster is drawn.
constexpr float kLowSun = 0.05f;
// The squares the static batches are sorted into for culling: four batch squares a side,
// so a view at the draw distance reaches a few dozen of them, whatever the town's size.
constexpr float kCullSquare = 4 * kBatchCell;

struct ScenePass::Batch {
  const render::Material* material = nullptr;
  bool castShadows = true;
  bool receiveShadows = true;
  GpuMesh mesh;
  Bounds bounds;
  long triangles = 0;
  float groundCover = 0;
};

namespace {

Vec3 toVec3(Color c) { return {c.r, c.g, c.b}; }

// The sky's gradient runs from the zenith (the camera's clear colour) to a paler horizon,
// and below the horizon into a haze of the ground's colour.
Vec3 skyHorizon(const Vec3& zenith) { return glm::mix(zenith, Vec3(1), 0.45f); }
Vec3 skyGround(const Vec3& zenith) { return glm::mix(skyHorizon(zenith), Vec3(0.55f, 0.6f, 0.5f), 0.5f); }

// A flat shape lying on the ground (a road, a kerb, a pad, the ground itself): its shadow
// would fall inside its own outline, and everything standing on it hides part of it.
bool liesOnGround(const Bounds& b) { return b.max.y - b.min.y < 0.3f && b.max.y < 0.3f; }

// Too small on screen to matter (a bollard two blocks away): `cull` is the least share of
// the view's height an object must cover.
bool tooSmall(const Bounds& b, const Vec3& eye, float tanHalf, float cull) {
  if (cull <= 0) return false;
  const Vec3 centre = (b.min + b.max) * 0.5f;
  const float radius = glm::length(b.max - b.min) * 0.5f;
  const float dist = glm::length(centre - eye);
  return dist > radius && radius / (dist * tanHalf) < cull;
}

// The faces of the static town that look straight down from no higher than a kerb (the
// bottoms of posts, kerbs and markings standing on the ground, a tenth of the town's
// triangles): no camera is that low, yet each cost its vertices and its set-up.
void dropFacesUnderfoot(render::MeshData& m) {
  constexpr float kUnderfoot = 0.3f;
  size_t kept = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const render::MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                             &c = m.vertices[m.indices[i + 2]];
    const bool underfoot = a.normal.y < -0.99f && b.normal.y < -0.99f && c.normal.y < -0.99f &&
                           std::max({a.position.y, b.position.y, c.position.y}) <= kUnderfoot;
    if (underfoot) continue;
    std::copy_n(m.indices.begin() + static_cast<std::ptrdiff_t>(i), 3,
                m.indices.begin() + static_cast<std::ptrdiff_t>(kept));
    kept += 3;
  }
  m.indices.resize(kept);
}

// A layer of the ground (grass, road, pavement, markings): nothing of it rises past
// kerb height, however deep its bed goes.
bool isGroundLayer(const Bounds& b) { return b.max.y < 0.3f; }

// A sun that moves slowly through the day redraws the static shadows and the minimap's
// picture once it has turned about half a degree, not every frame.
bool sameSun(const Vec3& a, const Vec3& b) { return glm::length(a - b) < 0.01f; }

// How far the farthest corner of a box lies from the eye: its view depth is no more.
float farthest(const Bounds& b, const Vec3& eye) {
  return glm::length(glm::max(glm::abs(b.min - eye), glm::abs(b.max - eye)));
}

Bounds transformBounds(const Bounds& b, const Mat4& m) {
  Bounds out{Vec3(1e30f), Vec3(-1e30f)};
  for (int i = 0; i < 8; ++i) {
    Vec3 p((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
    Vec3 w(m * Vec4(p, 1));
    out.min = glm::min(out.min, w);
    out.max = glm::max(out.max, w);
  }
  return out;
}

std::string shapeKey(const render::PrimitiveShape& s) {
  std::string key(reinterpret_cast<const char*>(&s.kind), sizeof s.kind);
  key.append(reinterpret_cast<const char*>(&s.size), sizeof s.size);
  key.append(reinterpret_cast<const char*>(&s.segments), sizeof s.segments);
  if (!s.polygon.empty()) key.append(reinterpret_cast<const char*>(s.polygon.data()), s.polygon.size() * sizeof(Vec2));
  return key;
}

Mat4 modelOf(const render::MeshRenderer& r) { return glm::translate(r.transform().localToWorld(), r.offset); }

// A world-space ribbon lying flat (facing up) along the polyline, lifted a few
// centimetres so it sits on the road instead of fighting with it.
render::MeshData ribbon(const std::vector<Vec3>& pts, float width) {
  render::MeshData m;
  if (pts.size() < 2) return m;
  const float half = std::max(width, 0.01f) * 0.5f;
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec3 a = pts[i > 0 ? i - 1 : i], b = pts[i + 1 < pts.size() ? i + 1 : i];
    Vec3 d(b.x - a.x, 0, b.z - a.z);
    float len = glm::length(d);
    d = len > 1e-5f ? d / len : Vec3(0, 0, 1);
    Vec3 side(d.z, 0, -d.x);  // the right of a heading in a left-handed, y-up frame
    Vec3 p = pts[i] + Vec3(0, 0.04f, 0);
    float v = static_cast<float>(i);
    m.vertices.push_back({p - side * half, {0, 1, 0}, {0, v}});
    m.vertices.push_back({p + side * half, {0, 1, 0}, {1, v}});
    if (i > 0) {
      auto k = static_cast<uint32_t>(2 * i);
      m.indices.insert(m.indices.end(), {k - 2, k - 1, k + 1, k - 2, k + 1, k});
    }
  }
  return m;
}

}  // namespace

ScenePass::ScenePass() = default;
ScenePass::~ScenePass() {
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

Result<void> ScenePass::init() {
  for (int taps : {0, 1})
    for (bool textured : {false, true})
      for (bool fog : {false, true}) {
        const std::string defines = "#version 330 core\n#define SHADOW_TAPS " + std::to_string(taps) +
                                    "\n#define TEXTURED " + (textured ? "1" : "0") + "\n#define FOG " +
                                    (fog ? "1" : "0") + "\n";
        if (auto r = lit(taps, textured, fog)
                         .build((defines + shaders::kLitVertex).c_str(), (defines + shaders::kLitFragment).c_str());
            !r)
          return Error{"lit program: " + r.error()};
      }
  if (auto r = depth_.build(shaders::kDepthVertex, shaders::kDepthFragment); !r)
    return Error{"depth program: " + r.error()};
  if (auto r = sky_.build(shaders::kSkyVertex, shaders::kSkyFragment); !r) return Error{"sky program: " + r.error()};
  glGenVertexArrays(1, &skyVao_);
  // Copying back the texels moving casters covered needs image copies (core in 4.3).
  copyImage_ = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");
  return {};
}

const GpuMesh* ScenePass::meshFor(const render::MeshRenderer& r, long& triangles, Bounds& local) {
  // The shape this renderer had last frame, compared field by field: building the shape's
  // key every frame cost more than anything else per moving object.
  RendererMesh& last = rendererMeshes_[&r];
  if (last.mesh && last.kind == r.kind && last.size == r.size && last.segments == r.segments &&
      last.polygon == r.polygon) {
    triangles = last.info.triangles;
    local = last.info.bounds;
    return last.mesh;
  }
  const render::PrimitiveShape shape = r.shape();
  std::string key = shapeKey(shape);
  auto it = meshes_.find(key);
  if (it == meshes_.end()) {
    render::MeshData data = render::makePrimitive(shape);
    auto mesh = std::make_unique<GpuMesh>(data);
    meshInfo_[mesh.get()] = {static_cast<long>(data.triangleCount()), {data.boundsMin, data.boundsMax}};
    it = meshes_.emplace(std::move(key), std::move(mesh)).first;
  }
  const MeshInfo& info = meshInfo_[it->second.get()];
  last = {r.kind, r.size, r.segments, r.polygon, it->second.get(), info};
  triangles = info.triangles;
  local = info.bounds;
  return it->second.get();
}

void ScenePass::rebuildStatic(const std::vector<const render::MeshRenderer*>& statics) {
  batches_.clear();
  ++staticVersion_;
  staticBottom_ = 0;
  struct Pending {
    render::MeshData data;
    const render::Material* material;
    bool cast, receive;
  };
  std::map<std::tuple<const render::Material*, bool, bool, int, int>, Pending> groups;
  for (const render::MeshRenderer* r : statics) {
    const Mat4 model = modelOf(*r);
    const Vec3 p(model[3]);
    auto key =
        std::make_tuple(r->material, r->castShadows, r->receiveShadows, static_cast<int>(std::floor(p.x / kBatchCell)),
                        static_cast<int>(std::floor(p.z / kBatchCell)));
    Pending& g = groups.try_emplace(key, Pending{{}, r->material, r->castShadows, r->receiveShadows}).first->second;
    render::appendTransformed(g.data, render::makePrimitive(r->shape()), model);
  }
  for (auto& [_, g] : groups) {
    dropFacesUnderfoot(g.data);
    if (g.data.indices.empty()) continue;
    auto b = std::make_unique<Batch>();
    b->material = g.material;
    b->castShadows = g.cast;
    b->receiveShadows = g.receive;
    b->mesh.upload(g.data);
    b->bounds = {g.data.boundsMin, g.data.boundsMax};
    b->triangles = static_cast<long>(g.data.triangleCount());
    staticBottom_ = std::min(staticBottom_, b->bounds.min.y);
    if (isGroundLayer(b->bounds)) b->groundCover = groundCoverage(g.data);
    batches_.push_back(std::move(b));
  }
  statics_.clear();
  std::vector<Bounds> boxes;
  for (const auto& b : batches_) {
    Drawable d;
    d.material = b->material;
    d.mesh = &b->mesh;
    d.bounds = b->bounds;
    d.triangles = b->triangles;
    d.castShadows = b->castShadows;
    d.receiveShadows = b->receiveShadows;
    d.batch = true;
    d.groundCover = b->groundCover;
    statics_.push_back(d);
    boxes.push_back(b->bounds);
  }
  staticGrid_.build(boxes, kCullSquare);
}

void ScenePass::collect(const Runtime& rt) {
  // Renderers come and go; forget the ones gone once they outnumber the ones drawn.
  if (rendererMeshes_.size() > 2 * drawables_.size() + 1024) rendererMeshes_.clear();
  drawables_.clear();
  lines_.clear();
  size_t statics = 0;
  // The static set's identity: which renderers, with which material and shape. A shown or
  // hidden static object, or a swapped material, rebuilds the batches.
  uint64_t signature = 1469598103934665603ull;
  auto mix = [&](uint64_t v) { signature = (signature ^ v) * 1099511628211ull; };
  // The walk over the whole scene is kept until a component goes live or stops: a town
  // of thousands of objects costs that walk each frame otherwise.
  if (&rt != walkedRuntime_ || Runtime::liveChanges() != walkedChanges_) {
    walkedRuntime_ = &rt;
    walkedChanges_ = Runtime::liveChanges();
    liveRenderers_.clear();
    liveLines_.clear();
    liveCameras_.clear();
    liveSun_ = nullptr;
    rt.forEachLiveComponent([&](Component& c) {
      if (auto* r = dynamic_cast<render::MeshRenderer*>(&c))
        liveRenderers_.push_back(r);
      else if (auto* l = dynamic_cast<render::LineRenderer*>(&c))
        liveLines_.push_back(l);
      else if (auto* cam = dynamic_cast<render::Camera*>(&c))
        liveCameras_.push_back(cam);
      else if (auto* s = dynamic_cast<render::DirectionalLight*>(&c); s && !liveSun_)
        liveSun_ = s;
      return true;
    });
  }
  const render::DirectionalLight* sun = liveSun_;
  for (const render::MeshRenderer* r : liveRenderers_) {
    if (r->isStatic) {
      ++statics;
      mix(reinterpret_cast<uintptr_t>(r));
      mix(reinterpret_cast<uintptr_t>(r->material));
      mix(r->shapeVersion());
      mix(static_cast<uint64_t>(r->castShadows) << 1 | static_cast<uint64_t>(r->receiveShadows));
      continue;
    }
    Drawable d;
    d.material = r->material;
    Bounds local;
    d.mesh = meshFor(*r, d.triangles, local);
    d.model = modelOf(*r);
    d.bounds = transformBounds(local, d.model);
    d.castShadows = r->castShadows;
    d.receiveShadows = r->receiveShadows;
    drawables_.push_back(d);
  }
  for (const render::LineRenderer* l : liveLines_) {
    Vec4 color = toVec4(l->color);
    if (l->material) color *= toVec4(l->material->color);
    lines_.push_back({l->worldPoints(), l->width, color, l->material && l->material->alwaysOnTop});
  }
  mix(statics);
  if (signature != staticSignature_) {
    std::vector<const render::MeshRenderer*> set;
    set.reserve(statics);
    for (const render::MeshRenderer* r : liveRenderers_)
      if (r->isStatic) set.push_back(r);
    rebuildStatic(set);
    staticSignature_ = signature;
  }
  if (sun) {
    sunDir_ = -glm::normalize(sun->transform().forward());
    sunColor_ = toVec3(sun->color) * sun->intensity;
    skyAmbient_ = toVec3(sun->skyAmbient);
    groundAmbient_ = toVec3(sun->groundAmbient);
    shadowStrength_ = std::clamp(sun->shadowStrength, 0.f, 1.f);
    sunShadows_ = sun->shadows;
  } else {
    // An afternoon sun from behind the right shoulder of a camera looking north, with the
    // light's own defaults for colour and fill.
    const render::DirectionalLight defaults;
    sunDir_ = glm::normalize(Vec3(0.45f, 0.8f, -0.4f));
    sunColor_ = toVec3(defaults.color) * defaults.intensity;
    skyAmbient_ = toVec3(defaults.skyAmbient);
    groundAmbient_ = toVec3(defaults.groundAmbient);
    shadowStrength_ = defaults.shadowStrength;
    sunShadows_ = true;
  }
}

void ScenePass::drawCasters(const std::vector<const Drawable*>& casters, const Mat4& lightViewProj, FrameStats& stats) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glDisable(GL_CULL_FACE);  // open shapes (planes, quads) cast from both sides
  depth_.use();
  depth_.set("uViewProj", lightViewProj);
  for (const Drawable* d : casters) {
    depth_.set("uModel", d->model);
    d->mesh->draw();
    ++stats.shadowDrawCalls;
    ++stats.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void ScenePass::drawStaticShadows(const Mat4& lightViewProj, FrameStats& stats) {
  // Nearest the sun first: a software rasteriser skips the depth writes behind them.
  const Frustum f(lightViewProj);
  std::vector<std::pair<float, const Drawable*>> order;
  staticGrid_.visible(f, seen_);
  for (uint32_t i : seen_) {
    const Drawable& d = statics_[i];
    if (!d.castShadows || (d.material && d.material->transparent) || liesOnGround(d.bounds)) continue;
    const Vec3 nearest(sunDir_.x >= 0 ? d.bounds.max.x : d.bounds.min.x,
                       sunDir_.y >= 0 ? d.bounds.max.y : d.bounds.min.y,
                       sunDir_.z >= 0 ? d.bounds.max.z : d.bounds.min.z);
    order.emplace_back(-glm::dot(nearest, sunDir_), &d);
  }
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const Drawable*> casters;
  casters.reserve(order.size());
  for (const auto& [_, d] : order) casters.push_back(d);
  glClear(GL_DEPTH_BUFFER_BIT);
  drawCasters(casters, lightViewProj, stats);
}

Mat4 ScenePass::shadowPass(const render::Camera& camera, const Frustum& cameraView, const render::QualityLevel& q,
                           FrameStats& stats) {
  // The square that must have shadows lies ahead of the camera; the static map covers a
  // wider one and is drawn again only once that square leaves it, or the sun or the
  // static town changed.
  const Vec3 eye = camera.transform().position();
  Vec3 ahead = camera.transform().forward();
  ahead.y = 0;
  if (glm::length(ahead) > 1e-4f) ahead = glm::normalize(ahead) * kShadowRadius * 0.5f;
  const Vec3 centre = eye + ahead;
  // The map keeps the sun it was drawn for until the sun has turned enough to matter.
  const bool sunMoved = !sameSun(sunDir_, shadowKey_.sunDir);
  const Vec3 mapSun = sunMoved ? sunDir_ : shadowKey_.sunDir;
  const Vec3 up = std::abs(mapSun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Mat4 view = glm::lookAtLH(Vec3(0), -mapSun, up);
  const Vec4 c = view * Vec4(centre, 1);
  const int size = q.shadowMapSize;
  const bool moved = std::abs(c.x - shadowKey_.centre.x) > kShadowMargin ||
                     std::abs(c.y - shadowKey_.centre.y) > kShadowMargin || std::abs(c.z - shadowKey_.depth) > 200.0f;
  const bool redraw =
      sunMoved || size != shadowKey_.size || staticVersion_ != shadowKey_.staticVersion || moved || !copyImage_;
  if (redraw) {
    // Snapped to whole texels, so the edges of shadows do not crawl from one map to the next.
    const float texel = 2 * kStaticShadowRadius / static_cast<float>(size);
    shadowKey_ = {mapSun, size, staticVersion_, Vec2(std::floor(c.x / texel) * texel, std::floor(c.y / texel) * texel),
                  c.z};
    const Vec2 s = shadowKey_.centre;
    const Mat4 proj = glm::orthoLH_NO(s.x - kStaticShadowRadius, s.x + kStaticShadowRadius, s.y - kStaticShadowRadius,
                                      s.y + kStaticShadowRadius, c.z - 350.0f, c.z + 350.0f);
    staticLightViewProj_ = proj * view;
    Framebuffer& target = copyImage_ ? staticShadow_ : shadowMap_;
    target.ensureDepthOnly(size);
    target.bind();
    drawStaticShadows(staticLightViewProj_, stats);
    stats.staticShadowsDrawn = true;
  }
  const Mat4& lightViewProj = staticLightViewProj_;
  shadowMap_.ensureDepthOnly(size);
  if (copyImage_) {
    // Back to the static town where the moving casters drew last frame (all of it after a
    // redraw), then this frame's moving casters over it.
    if (redraw) {
      glCopyImageSubData(staticShadow_.depthTexture(), GL_TEXTURE_2D, 0, 0, 0, 0, shadowMap_.depthTexture(),
                         GL_TEXTURE_2D, 0, 0, 0, 0, size, size, 1);
    } else {
      for (const auto& r : dirtyTexels_)
        glCopyImageSubData(staticShadow_.depthTexture(), GL_TEXTURE_2D, 0, r[0], r[1], 0, shadowMap_.depthTexture(),
                           GL_TEXTURE_2D, 0, r[0], r[1], 0, r[2], r[3], 1);
    }
  }
  dirtyTexels_.clear();
  // The moving casters whose shadows can reach the view: the box swept along the sun's
  // rays down to the lowest ground. Each marks the tiles of the map its box covers.
  const Frustum f(lightViewProj);
  const float tanHalf = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.f, 179.f)) * 0.5f);
  const int tiles = (size + kDirtyTile - 1) / kDirtyTile;
  std::vector<uint8_t> dirty(static_cast<size_t>(tiles) * static_cast<size_t>(tiles), 0);
  std::vector<const Drawable*> casters;
  for (const Drawable& d : drawables_) {
    if (d.batch || !d.castShadows || (d.material && d.material->transparent) || !f.intersects(d.bounds)) continue;
    if (mapSun.y > kLowSun) {
      const Vec3 reach = mapSun * ((d.bounds.max.y - staticBottom_) / mapSun.y);
      const Bounds swept{glm::min(d.bounds.min, d.bounds.min - reach), glm::max(d.bounds.max, d.bounds.max - reach)};
      if (!cameraView.intersects(swept)) continue;
    }
    if (tooSmall(d.bounds, eye, tanHalf, q.smallObjectCull)) continue;
    casters.push_back(&d);
    Vec2 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
      const Vec3 p((i & 1) ? d.bounds.max.x : d.bounds.min.x, (i & 2) ? d.bounds.max.y : d.bounds.min.y,
                   (i & 4) ? d.bounds.max.z : d.bounds.min.z);
      const Vec2 t = (Vec2(lightViewProj * Vec4(p, 1)) * 0.5f + 0.5f) * static_cast<float>(size);
      lo = glm::min(lo, t);
      hi = glm::max(hi, t);
    }
    // A texel wider each side.
    const int x0 = std::clamp(static_cast<int>(std::floor(lo.x)) - 1, 0, size - 1) / kDirtyTile;
    const int y0 = std::clamp(static_cast<int>(std::floor(lo.y)) - 1, 0, size - 1) / kDirtyTile;
    const int x1 = std::clamp(static_cast<int>(std::ceil(hi.x)) + 1, 0, size - 1) / kDirtyTile;
    const int y1 = std::clamp(static_cast<int>(std::ceil(hi.y)) + 1, 0, size - 1) / kDirtyTile;
    for (int ty = y0; ty <= y1; ++ty)
      for (int tx = x0; tx <= x1; ++tx) dirty[static_cast<size_t>(ty * tiles + tx)] = 1;
  }
  // One copy back next frame per run of marked tiles in a row, not one per caster: the
  // parts of a car or of a crowd overlap, and each copy has a cost of its own.
  for (int ty = 0; ty < tiles; ++ty) {
    for (int tx = 0; tx < tiles;) {
      if (!dirty[static_cast<size_t>(ty * tiles + tx)]) {
        ++tx;
        continue;
      }
      const int start = tx;
      while (tx < tiles && dirty[static_cast<size_t>(ty * tiles + tx)]) ++tx;
      const int x = start * kDirtyTile, y = ty * kDirtyTile;
      dirtyTexels_.push_back({x, y, std::min(tx * kDirtyTile, size) - x, std::min(kDirtyTile, size - y)});
    }
  }
  if (!casters.empty()) {
    shadowMap_.bind();
    drawCasters(casters, lightViewProj, stats);
  }
  return lightViewProj;
}

int ScenePass::skyRowsHidden(const std::vector<const Drawable*>& visible, const Mat4& viewProj, const Vec3& eye,
                             const Vec3& forward, float farDepth) const {
  // Only a layer with no holes in it hides what lies beyond: bounds alone would count a
  // batch of scattered road markings as a floor.
  const Drawable* ground = nullptr;
  auto area = [](const Drawable* d) {
    return (d->bounds.max.x - d->bounds.min.x) * (d->bounds.max.z - d->bounds.min.z);
  };
  for (const Drawable* d : visible)
    if (d->groundCover >= 0.999f && !(d->material && d->material->alwaysOnTop) && (!ground || area(d) > area(ground)))
      ground = d;
  if (!ground) return 0;
  const Bounds& b = ground->bounds;
  return skyRowsOnGround(glm::inverse(viewProj), eye, forward, farDepth,
                         {b.min.x, b.max.x, b.min.z, b.max.z, b.min.y, b.max.y}, shaders::kSkyColumns,
                         shaders::kSkyRows);
}

void ScenePass::drawSky(const render::Camera& camera, const Mat4& view, const Mat4& proj, int firstRow,
                        FrameStats& stats) {
  if (firstRow >= shaders::kSkyRows) return;
  const Vec3 zenith = toVec3(camera.clearColor);
  const Vec3 horizon = skyHorizon(zenith);
  sky_.use();
  Mat4 rotOnly = view;
  rotOnly[3] = Vec4(0, 0, 0, 1);
  sky_.set("uInvViewProj", glm::inverse(proj * rotOnly));
  sky_.set("uZenith", zenith);
  sky_.set("uHorizon", horizon);
  sky_.set("uGround", skyGround(zenith));
  // At the far plane with a depth test: it fills only what nothing nearer covered.
  glDepthMask(GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 6 * shaders::kSkyColumns * firstRow,
               6 * shaders::kSkyColumns * (shaders::kSkyRows - firstRow));
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  ++stats.drawCalls;
}

void ScenePass::setUpLit(const Mat4& viewProj, const Vec3& eye, const Vec3& forward, Vec2 fog, const Vec3& fogColor,
                         const Mat4& lightViewProj, float normalBias) {
  // Fog = depth * x + y: none before fog.x metres, all of it at fog.y.
  const Vec2 ramp(1.0f / std::max(fog.y - fog.x, 0.001f), -fog.x / std::max(fog.y - fog.x, 0.001f));
  for (Program& p : lit_) {
    p.use();
    p.set("uViewProj", viewProj);
    p.set("uLightViewProj", lightViewProj);
    p.set("uNormalBias", normalBias);
    p.set("uSunDir", sunDir_);
    p.set("uSunColor", sunColor_);
    p.set("uSkyAmbient", skyAmbient_);
    p.set("uGroundAmbient", groundAmbient_);
    p.set("uShadowStrength", shadowStrength_);
    p.set("uCameraPos", eye);
    p.set("uCameraForward", forward);
    p.set("uFogColor", fogColor);
    p.set("uFog", ramp);
    p.set("uTex", 0);
    p.set("uShadow", 1);
  }
}

void ScenePass::ensureTownMap(const Color& background, FrameStats& stats) {
  const Vec4 bg = toVec4(background);
  if (townVersion_ == staticVersion_ && sameSun(townSun_, sunDir_) && townMap_.width() > 0 &&
      toVec4(townBackground_) == bg)
    return;
  townVersion_ = staticVersion_;
  townSun_ = sunDir_;
  townBackground_ = background;
  stats.townMapDrawn = true;
  Bounds all{Vec3(1e30f), Vec3(-1e30f)};
  for (const auto& b : batches_) {
    all.min = glm::min(all.min, b->bounds.min);
    all.max = glm::max(all.max, b->bounds.max);
  }
  all.min -= Vec3(1);
  all.max += Vec3(1);
  townBounds_ = all;
  const float side = std::max(all.max.x - all.min.x, all.max.z - all.min.z);
  const int size = std::clamp(static_cast<int>(std::ceil(side * kTownMapTexelsPerMetre)), 64, kTownMapMaxSize);
  townMap_.ensure(size, size, 0);
  townMap_.bind();
  glClearColor(background.r, background.g, background.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Straight down on the square around the town, north up.
  const Vec3 mid = (all.min + all.max) * 0.5f;
  const float half = side * 0.5f;
  const float height = all.max.y + 10.0f;
  const Mat4 view = glm::lookAtLH(Vec3(mid.x, height, mid.z), Vec3(mid.x, 0, mid.z), Vec3(0, 0, 1));
  const Mat4 proj = glm::orthoLH_NO(-half, half, -half, half, 1.0f, height - all.min.y + 10.0f);
  const Mat4 viewProj = proj * view;
  setUpLit(viewProj, Vec3(mid.x, height, mid.z), Vec3(0, -1, 0), Vec2(1e9f, 2e9f), Vec3(0), Mat4(1), 0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  for (const auto& b : batches_) {
    if (b->material && b->material->transparent) continue;
    const bool textured = b->material && b->material->mainTexture;
    Program& p = lit(0, textured, false);
    p.use();
    const Color c = b->material ? b->material->color : Color{0.8f, 0.8f, 0.8f, 1};
    p.set("uColor", toVec4(c));
    p.set("uAlpha", c.a);
    p.set("uLit", !b->material || b->material->shading == render::Shading::Lit ? 1 : 0);
    p.set("uShadowed", 0);
    p.set("uModel", Mat4(1));
    p.set("uNormalMat", Mat4(1));
    b->mesh.draw();
    ++stats.drawCalls;
  }
  // The quad on the ground that shows the picture where the town is.
  render::MeshData quad;
  const float y = 0.0f;
  for (int i = 0; i < 4; ++i) {
    const Vec3 p((i & 1) ? mid.x + half : mid.x - half, y, (i & 2) ? mid.z + half : mid.z - half);
    const Vec4 clip = viewProj * Vec4(p.x, all.max.y, p.z, 1);
    quad.vertices.push_back({p, {0, 1, 0}, Vec2(clip) * 0.5f + 0.5f});
  }
  quad.indices = {0, 2, 1, 1, 2, 3};
  quad.boundsMin = Vec3(mid.x - half, y, mid.z - half);
  quad.boundsMax = Vec3(mid.x + half, y, mid.z + half);
  townQuad_.upload(quad);
}

void ScenePass::draw(const render::Camera& camera, int w, int h, const render::QualityLevel& q, TextureCache& textures,
                     FrameStats& stats) {
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  const float drawDistance = std::min(camera.farClip, q.drawDistance);
  const bool shadows = q.shadows && q.shadowMapSize > 0 && sunShadows_;
  // A texture camera looking straight down (the minimap) shows the static town from the
  // picture drawn once, not the whole town again each frame.
  const bool fromTownMap = camera.targetTexture && camera.transform().forward().y < -0.999f && !batches_.empty();
  if (fromTownMap) ensureTownMap(camera.clearColor, stats);

  const Vec2 vp = glm::clamp(camera.viewportPosition, Vec2(0), Vec2(1));
  const Vec2 vs = glm::clamp(camera.viewportSize, Vec2(0), Vec2(1) - vp);
  const int vx = static_cast<int>(vp.x * w), vy = static_cast<int>(vp.y * h);
  const int vw = std::max(1, static_cast<int>(vs.x * w)), vh = std::max(1, static_cast<int>(vs.y * h));
  const Mat4 view = camera.viewMatrix();
  // The far plane follows the quality's draw distance, so the depth range is spent on
  // what is drawn.
  const float nearClip = std::max(camera.nearClip, 0.01f);
  const Mat4 proj = glm::perspectiveLH_NO(glm::radians(std::clamp(camera.fieldOfView, 1.f, 179.f)),
                                          static_cast<float>(vw) / static_cast<float>(vh), nearClip,
                                          std::max(drawDistance, nearClip + 0.01f));
  const Mat4 viewProj = proj * view;
  const Frustum frustum(viewProj);

  Mat4 lightViewProj(1);
  if (shadows) lightViewProj = shadowPass(camera, frustum, q, stats);

  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  const Color cc = camera.clearColor;
  glClearColor(cc.r, cc.g, cc.b, cc.a);
  glDepthMask(GL_TRUE);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // outward faces wind clockwise on screen in our left-handed view

  const Vec3 eye = camera.transform().position();
  const Vec3 forward = camera.transform().forward();
  const Vec3 horizon = skyHorizon(toVec3(camera.clearColor));
  // One tap of the map, sampled with linear filtering: a 2x2 blend of compares.
  const int shadowTaps = shadows ? 1 : 0;
  const float normalBias = shadows ? 2.0f * kStaticShadowRadius / static_cast<float>(std::max(q.shadowMapSize, 1)) : 0;
  // Fog from 60 % of the draw distance to all of it; none on the minimap's picture.
  const Vec2 fog = fromTownMap ? Vec2(1e9f, 2e9f) : Vec2(drawDistance * 0.6f, drawDistance);
  const float fogStart = fog.x;
  setUpLit(viewProj, eye, forward, fog, horizon, lightViewProj, normalBias);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap_.depthTexture() : 0);
  glActiveTexture(GL_TEXTURE0);

  const float tanHalf = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.f, 179.f)) * 0.5f);
  std::vector<const Drawable*> visible, transparent;
  // The static batches of the squares the view reaches, after the moving renderers (the
  // order they were always sorted from); the minimap shows the batches from its picture.
  std::vector<const Drawable*> considered;
  considered.reserve(drawables_.size() + statics_.size());
  for (const Drawable& d : drawables_) considered.push_back(&d);
  if (!fromTownMap) {
    staticGrid_.visible(frustum, seen_);
    stats.objectsCulled += static_cast<int>(statics_.size() - seen_.size());
    for (uint32_t i : seen_) considered.push_back(&statics_[i]);
  }
  for (const Drawable* dp : considered) {
    const Drawable& d = *dp;
    const bool keep = d.batch || (frustum.intersects(d.bounds) && !tooSmall(d.bounds, eye, tanHalf, q.smallObjectCull));
    if (!keep) {
      ++stats.objectsCulled;
      continue;
    }
    (d.material && d.material->transparent ? transparent : visible).push_back(&d);
  }
  // Untextured first (one program switch), then front to back by the nearest point of
  // each box, what lies on the ground after what stands on it: a software rasteriser
  // tests depth before shading, so what is drawn first hides the pixels behind it for
  // free. Colour changes between materials are cheap. The ground's layers (markings on
  // the road, the road and the pavement on the grass, whose bed dips under the river) go
  // the layer lying on the others first, by the bottom of each: seen from above, an upper
  // layer hides the lower ones wherever they overlap, so the grass under a road or a
  // house is never shaded.
  auto textured = [](const Drawable* d) { return d->material && d->material->mainTexture; };
  auto nearest = [&](const Drawable* d) { return glm::length(glm::clamp(eye, d->bounds.min, d->bounds.max) - eye); };
  struct DrawKey {
    bool textured, onGround;
    float under, below, distance;  // minus the bottom and the top of a ground layer, 0 for the rest
    bool operator<(const DrawKey& o) const {
      return std::tie(textured, onGround, under, below, distance) <
             std::tie(o.textured, o.onGround, o.under, o.below, o.distance);
    }
  };
  std::vector<std::pair<DrawKey, const Drawable*>> order;
  order.reserve(visible.size());
  for (const Drawable* d : visible) {
    const bool ground = isGroundLayer(d->bounds);
    order.emplace_back(
        DrawKey{textured(d), ground, ground ? -d->bounds.min.y : 0.0f, ground ? -d->bounds.max.y : 0.0f, nearest(d)},
        d);
  }
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < order.size(); ++i) visible[i] = order[i].second;
  // A colour-clearing camera gets the sky over every pixel the world leaves. Where the
  // ground hides the sky's lower rows they are not drawn, and the clear (far cheaper than
  // a pass of the sky) gives any gap in the ground the haze the sky has there.
  const bool sky = camera.clearMode == render::ClearMode::Color;
  const int skyRowsOff = sky && !fromTownMap ? skyRowsHidden(visible, viewProj, eye, forward, drawDistance) : 0;
  if (skyRowsOff > 0) {
    const Vec3 haze = skyGround(toVec3(cc));
    glClearColor(haze.r, haze.g, haze.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (camera.clearMode != render::ClearMode::Nothing) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  std::stable_sort(transparent.begin(), transparent.end(), [&](const Drawable* a, const Drawable* b) {
    return glm::length((a->bounds.min + a->bounds.max) * 0.5f - eye) >
           glm::length((b->bounds.min + b->bounds.max) * 0.5f - eye);
  });

  const render::Material* bound = reinterpret_cast<const render::Material*>(1);
  Program* current = nullptr;
  // What lies outside the shadow map's square takes no tap: its pixels (the far half of
  // the view, most of the sky line) are shaded by the cheaper program.
  const Frustum shadowed(lightViewProj);
  auto drawOne = [&](const Drawable& d) {
    const bool tap = shadowTaps > 0 && d.receiveShadows && shadowed.intersects(d.bounds);
    Program& p = lit(tap ? shadowTaps : 0, textured(&d), farthest(d.bounds, eye) > fogStart);
    if (&p != current) {
      p.use();
      current = &p;
      bound = reinterpret_cast<const render::Material*>(1);
    }
    if (d.material != bound) {
      bound = d.material;
      const Color c = d.material ? d.material->color : Color{0.8f, 0.8f, 0.8f, 1};
      p.set("uColor", toVec4(c));
      p.set("uAlpha", c.a);
      p.set("uLit", !d.material || d.material->shading == render::Shading::Lit ? 1 : 0);
      if (textured(&d)) glBindTexture(GL_TEXTURE_2D, textures.get(d.material->mainTexture));
    }
    p.set("uModel", d.model);
    p.set("uNormalMat", glm::transpose(glm::inverse(d.model)));
    p.set("uShadowed", shadows && d.receiveShadows ? 1 : 0);
    if (d.material && d.material->alwaysOnTop) glDisable(GL_DEPTH_TEST);
    d.mesh->draw();
    if (d.material && d.material->alwaysOnTop) glEnable(GL_DEPTH_TEST);
    ++stats.drawCalls;
    ++stats.objectsDrawn;
    stats.triangles += d.triangles;
  };
  for (const Drawable* d : visible) drawOne(*d);
  if (fromTownMap) {
    // The town's picture on the ground, under what moves.
    Program& p = lit(0, true, false);
    p.use();
    current = nullptr;
    p.set("uColor", Vec4(1));
    p.set("uAlpha", 1.0f);
    p.set("uLit", 0);
    p.set("uShadowed", 0);
    p.set("uModel", Mat4(1));
    p.set("uNormalMat", Mat4(1));
    glDisable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, townMap_.colorTexture());
    townQuad_.draw();
    glEnable(GL_CULL_FACE);
    ++stats.drawCalls;
    stats.triangles += 2;
  }
  // The sky after the opaque world, behind it: only the pixels it shows get shaded.
  if (sky) {
    drawSky(camera, view, proj, skyRowsOff, stats);
    current = nullptr;
  }
  if (!transparent.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Drawable* d : transparent) drawOne(*d);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  drawLines(viewProj, stats);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
}

void ScenePass::drawLines(const Mat4& viewProj, FrameStats& stats) {
  if (lines_.empty()) return;
  // Bright and readable: unlit, no fog, pulled towards the camera by a depth offset so the
  // ribbon wins over the road surface it lies on.
  Program& p = lit(0, false, false);
  p.use();
  p.set("uViewProj", viewProj);
  p.set("uModel", Mat4(1));
  p.set("uNormalMat", Mat4(1));
  p.set("uLit", 0);
  p.set("uShadowed", 0);
  p.set("uFog", Vec2(0, 0));
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-2.0f, -4.0f);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const Line& l : lines_) {
    render::MeshData m = ribbon(l.points, l.width);
    if (m.indices.empty()) continue;
    p.set("uColor", l.color);
    p.set("uAlpha", l.color.a);
    lineMesh_.upload(m);
    if (l.onTop) glDisable(GL_DEPTH_TEST);
    lineMesh_.draw();
    if (l.onTop) glEnable(GL_DEPTH_TEST);
    ++stats.drawCalls;
    stats.triangles += static_cast<long>(m.triangleCount());
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace engine::gl
