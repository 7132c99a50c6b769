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
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/quality_settings.h"

namespace engine::gl {

// Static geometry is merged per material and per square of this many metres: few draw
// calls for a town, yet culling still drops the squares behind the camera.
constexpr float kBatchCell = 48.0f;
// Half the side of the square the sun's shadow map covers, metres: a driver sees the
// shadows near the car, and a small square keeps their edges sharp.
constexpr float kShadowRadius = 50.0f;

struct ScenePass::Batch {
  const render::Material* material = nullptr;
  bool castShadows = true;
  bool receiveShadows = true;
  GpuMesh mesh;
  Bounds bounds;
  long triangles = 0;
};

namespace {

Vec3 toVec3(Color c) { return {c.r, c.g, c.b}; }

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
  if (!s.polygon.empty())
    key.append(reinterpret_cast<const char*>(s.polygon.data()), s.polygon.size() * sizeof(Vec2));
  return key;
}

Mat4 modelOf(const render::MeshRenderer& r) {
  return glm::translate(r.transform().localToWorld(), r.offset);
}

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

Frustum::Frustum(const Mat4& m) {
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  planes_[0] = row(3) + row(0);
  planes_[1] = row(3) - row(0);
  planes_[2] = row(3) + row(1);
  planes_[3] = row(3) - row(1);
  planes_[4] = row(3) + row(2);
  planes_[5] = row(3) - row(2);
}

bool Frustum::intersects(const Bounds& b) const {
  for (const Vec4& p : planes_) {
    Vec3 v(p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z);
    if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
  }
  return true;
}

ScenePass::ScenePass() = default;
ScenePass::~ScenePass() {
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

Result<void> ScenePass::init() {
  for (int taps : {0, 1, 4}) {
    for (bool textured : {false, true}) {
      const std::string defines = "#version 330 core\n#define SHADOW_TAPS " + std::to_string(taps) +
                                  "\n#define TEXTURED " + (textured ? "1" : "0") + "\n";
      if (auto r = lit(taps, textured).build((defines + shaders::kLitVertex).c_str(),
                                             (defines + shaders::kLitFragment).c_str());
          !r)
        return Error{"lit program: " + r.error()};
    }
  }
  if (auto r = depth_.build(shaders::kDepthVertex, shaders::kDepthFragment); !r)
    return Error{"depth program: " + r.error()};
  if (auto r = sky_.build(shaders::kSkyVertex, shaders::kSkyFragment); !r) return Error{"sky program: " + r.error()};
  glGenVertexArrays(1, &skyVao_);
  return {};
}

const GpuMesh* ScenePass::meshFor(const render::MeshRenderer& r, long& triangles, Bounds& local) {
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
  triangles = info.triangles;
  local = info.bounds;
  return it->second.get();
}

void ScenePass::rebuildStatic(const std::vector<const render::MeshRenderer*>& statics) {
  batches_.clear();
  struct Pending {
    render::MeshData data;
    const render::Material* material;
    bool cast, receive;
  };
  std::map<std::tuple<const render::Material*, bool, bool, int, int>, Pending> groups;
  for (const render::MeshRenderer* r : statics) {
    const Mat4 model = modelOf(*r);
    const Vec3 p(model[3]);
    auto key = std::make_tuple(r->material, r->castShadows, r->receiveShadows,
                               static_cast<int>(std::floor(p.x / kBatchCell)),
                               static_cast<int>(std::floor(p.z / kBatchCell)));
    Pending& g = groups.try_emplace(key, Pending{{}, r->material, r->castShadows, r->receiveShadows}).first->second;
    render::appendTransformed(g.data, render::makePrimitive(r->shape()), model);
  }
  for (auto& [_, g] : groups) {
    if (g.data.indices.empty()) continue;
    auto b = std::make_unique<Batch>();
    b->material = g.material;
    b->castShadows = g.cast;
    b->receiveShadows = g.receive;
    b->mesh.upload(g.data);
    b->bounds = {g.data.boundsMin, g.data.boundsMax};
    b->triangles = static_cast<long>(g.data.triangleCount());
    batches_.push_back(std::move(b));
  }
}

void ScenePass::collect(const Runtime& rt) {
  drawables_.clear();
  lines_.clear();
  std::vector<const render::MeshRenderer*> statics;
  const render::DirectionalLight* sun = nullptr;
  // The static set's identity: which renderers, with which material and shape. A shown or
  // hidden static object, or a swapped material, rebuilds the batches.
  uint64_t signature = 1469598103934665603ull;
  auto mix = [&](uint64_t v) { signature = (signature ^ v) * 1099511628211ull; };
  rt.forEachLiveComponent([&](Component& c) {
    if (auto* r = dynamic_cast<render::MeshRenderer*>(&c)) {
      if (r->isStatic) {
        statics.push_back(r);
        mix(reinterpret_cast<uintptr_t>(r));
        mix(reinterpret_cast<uintptr_t>(r->material));
        mix(r->shapeVersion());
        mix(static_cast<uint64_t>(r->castShadows) << 1 | static_cast<uint64_t>(r->receiveShadows));
        return true;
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
    } else if (auto* l = dynamic_cast<render::LineRenderer*>(&c)) {
      Vec4 color = toVec4(l->color);
      if (l->material) color *= toVec4(l->material->color);
      lines_.push_back({l->worldPoints(), l->width, color, l->material && l->material->alwaysOnTop});
    } else if (auto* s = dynamic_cast<render::DirectionalLight*>(&c); s && !sun) {
      sun = s;
    }
    return true;
  });
  mix(statics.size());
  if (signature != staticSignature_) {
    rebuildStatic(statics);
    staticSignature_ = signature;
  }
  for (const auto& b : batches_) {
    Drawable d;
    d.material = b->material;
    d.mesh = &b->mesh;
    d.bounds = b->bounds;
    d.triangles = b->triangles;
    d.castShadows = b->castShadows;
    d.receiveShadows = b->receiveShadows;
    d.batch = true;
    drawables_.push_back(d);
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

Mat4 ScenePass::shadowPass(const render::Camera& camera, const render::QualityLevel& q, float drawDistance,
                           FrameStats& stats) {
  // The map covers a circle ahead of the camera; nearby shadows are the ones a driver
  // sees, and a small area keeps them sharp.
  const float radius = std::min(drawDistance, kShadowRadius);
  const Vec3 eye = camera.transform().position();
  Vec3 ahead = camera.transform().forward();
  ahead.y = 0;
  if (glm::length(ahead) > 1e-4f) ahead = glm::normalize(ahead) * radius * 0.5f;
  Vec3 centre = eye + ahead;
  const Vec3 up = std::abs(sunDir_.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Mat4 view = glm::lookAtLH(centre + sunDir_ * 300.0f, centre, up);
  // Snap the centre to whole texels so shadow edges do not crawl while driving.
  const float texel = 2 * radius / static_cast<float>(q.shadowMapSize);
  Vec4 c = view * Vec4(centre, 1);
  Vec2 snapped(std::floor(c.x / texel) * texel, std::floor(c.y / texel) * texel);
  Mat4 proj = glm::orthoLH_NO(snapped.x - radius, snapped.x + radius, snapped.y - radius, snapped.y + radius, 1.0f,
                              700.0f);
  Mat4 lightViewProj = proj * view;

  shadowMap_.ensureDepthOnly(q.shadowMapSize);
  shadowMap_.bind();
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glDisable(GL_CULL_FACE);  // open shapes (planes, quads) cast from both sides
  depth_.use();
  depth_.set("uViewProj", lightViewProj);
  Frustum f(lightViewProj);
  for (const Drawable& d : drawables_) {
    if (!d.castShadows || (d.material && d.material->transparent) || !f.intersects(d.bounds)) continue;
    depth_.set("uModel", d.model);
    d.mesh->draw();
    ++stats.shadowDrawCalls;
    ++stats.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  return lightViewProj;
}

void ScenePass::drawSky(const render::Camera& camera, const Mat4& view, const Mat4& proj, FrameStats& stats) {
  Vec3 zenith = toVec3(camera.clearColor);
  Vec3 horizon = glm::mix(zenith, Vec3(1), 0.45f);
  sky_.use();
  Mat4 rotOnly = view;
  rotOnly[3] = Vec4(0, 0, 0, 1);
  sky_.set("uInvViewProj", glm::inverse(proj * rotOnly));
  sky_.set("uZenith", zenith);
  sky_.set("uHorizon", horizon);
  sky_.set("uGround", glm::mix(horizon, Vec3(0.55f, 0.6f, 0.5f), 0.5f));
  // At the far plane with a depth test: it fills only what nothing nearer covered.
  glDepthMask(GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 6 * shaders::kSkyColumns * shaders::kSkyRows);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  ++stats.drawCalls;
}

void ScenePass::draw(const render::Camera& camera, int w, int h, const render::QualityLevel& q,
                     TextureCache& textures, FrameStats& stats) {
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  const float drawDistance = std::min(camera.farClip, q.drawDistance);
  const bool shadows = q.shadows && q.shadowMapSize > 0 && sunShadows_;

  Mat4 lightViewProj(1);
  if (shadows) lightViewProj = shadowPass(camera, q, drawDistance, stats);

  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  const Vec2 vp = glm::clamp(camera.viewportPosition, Vec2(0), Vec2(1));
  const Vec2 vs = glm::clamp(camera.viewportSize, Vec2(0), Vec2(1) - vp);
  const int vx = static_cast<int>(vp.x * w), vy = static_cast<int>(vp.y * h);
  const int vw = std::max(1, static_cast<int>(vs.x * w)), vh = std::max(1, static_cast<int>(vs.y * h));
  glViewport(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  const Color cc = camera.clearColor;
  glClearColor(cc.r, cc.g, cc.b, cc.a);
  glDepthMask(GL_TRUE);
  // A colour-clearing camera gets the sky over every pixel the world leaves, so its
  // colour clear would be a wasted full-screen pass.
  if (camera.clearMode != render::ClearMode::Nothing) glClear(GL_DEPTH_BUFFER_BIT);

  const Mat4 view = camera.viewMatrix();
  // The far plane follows the quality's draw distance, so the depth range is spent on
  // what is drawn.
  const float nearClip = std::max(camera.nearClip, 0.01f);
  const Mat4 proj = glm::perspectiveLH_NO(glm::radians(std::clamp(camera.fieldOfView, 1.f, 179.f)),
                                          static_cast<float>(vw) / static_cast<float>(vh), nearClip,
                                          std::max(drawDistance, nearClip + 0.01f));
  const Mat4 viewProj = proj * view;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // outward faces wind clockwise on screen in our left-handed view

  const Vec3 eye = camera.transform().position();
  const Vec3 horizon = glm::mix(toVec3(camera.clearColor), Vec3(1), 0.45f);
  // The map is sampled with linear filtering, a 2x2 blend already; four taps of it are
  // for the top level only, where the cost of sixteen compares a pixel is accepted.
  const int shadowTaps = !shadows ? 0 : q.shadowMapSize >= 4096 ? 4 : 1;
  for (bool textured : {false, true}) {
    Program& p = lit(shadowTaps, textured);
    p.use();
    p.set("uViewProj", viewProj);
    p.set("uLightViewProj", lightViewProj);
    p.set("uNormalBias", shadows ? 2.0f * kShadowRadius / static_cast<float>(std::max(q.shadowMapSize, 1)) : 0.0f);
    p.set("uSunDir", sunDir_);
    p.set("uSunColor", sunColor_);
    p.set("uSkyAmbient", skyAmbient_);
    p.set("uGroundAmbient", groundAmbient_);
    p.set("uShadowStrength", shadowStrength_);
    p.set("uShadowTexel", 1.0f / static_cast<float>(std::max(q.shadowMapSize, 1)));
    p.set("uCameraPos", eye);
    p.set("uFogColor", horizon);
    p.set("uFog", Vec2(drawDistance * 0.6f, drawDistance));
    p.set("uTex", 0);
    p.set("uShadow", 1);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap_.depthTexture() : 0);
  glActiveTexture(GL_TEXTURE0);

  const Frustum frustum(viewProj);
  const float tanHalf = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.f, 179.f)) * 0.5f);
  std::vector<const Drawable*> visible, transparent;
  for (const Drawable& d : drawables_) {
    bool keep = frustum.intersects(d.bounds);
    if (keep && !d.batch && q.smallObjectCull > 0) {
      // Too small on screen to matter (a bollard two blocks away).
      Vec3 centre = (d.bounds.min + d.bounds.max) * 0.5f;
      float radius = glm::length(d.bounds.max - d.bounds.min) * 0.5f;
      float dist = glm::length(centre - eye);
      keep = dist <= radius || radius / (dist * tanHalf) >= q.smallObjectCull;
    }
    if (!keep) {
      ++stats.objectsCulled;
      continue;
    }
    (d.material && d.material->transparent ? transparent : visible).push_back(&d);
  }
  // Untextured first (one program switch), then front to back by the nearest point of
  // each box: a software rasteriser tests depth before shading, so what is drawn first
  // hides the pixels behind it for free. Colour changes between materials are cheap.
  auto textured = [](const Drawable* d) { return d->material && d->material->mainTexture; };
  auto nearest = [&](const Drawable* d) { return glm::length(glm::clamp(eye, d->bounds.min, d->bounds.max) - eye); };
  std::vector<std::pair<float, const Drawable*>> order;
  order.reserve(visible.size());
  for (const Drawable* d : visible) order.emplace_back(nearest(d) + (textured(d) ? 1e9f : 0.0f), d);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < order.size(); ++i) visible[i] = order[i].second;
  std::stable_sort(transparent.begin(), transparent.end(), [&](const Drawable* a, const Drawable* b) {
    return glm::length((a->bounds.min + a->bounds.max) * 0.5f - eye) >
           glm::length((b->bounds.min + b->bounds.max) * 0.5f - eye);
  });

  const render::Material* bound = reinterpret_cast<const render::Material*>(1);
  Program* current = nullptr;
  auto drawOne = [&](const Drawable& d) {
    Program& p = lit(shadowTaps, textured(&d));
    if (&p != current) {
      p.use();
      current = &p;
      bound = reinterpret_cast<const render::Material*>(1);
    }
    if (d.material != bound) {
      bound = d.material;
      const Color c = d.material ? d.material->color : Color{0.8f, 0.8f, 0.8f, 1};
      p.set("uColor", toVec4(c));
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
  // The sky after the opaque world, behind it: only the pixels it shows get shaded.
  if (camera.clearMode == render::ClearMode::Color) {
    drawSky(camera, view, proj, stats);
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
  Program& p = lit(0, false);
  p.use();
  p.set("uViewProj", viewProj);
  p.set("uModel", Mat4(1));
  p.set("uNormalMat", Mat4(1));
  p.set("uLit", 0);
  p.set("uFog", Vec2(1e9f, 2e9f));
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
