/*
 * Draws scenes built in code on one offscreen window and reads the frames back as colours. Suite
 * set-up stores the shared window in a static pointer, the constructor puts a new renderer on it,
 * and the destructor drops that renderer before the base class ends the runtime. A test builds its
 * scene and calls draw(), which keeps the pixels in frame_; at() and atWorld() read that copy, so
 * they don't see later changes until the next draw().
 */
#include "tests/support/pixel_fixture.h"

#include <cstdlib>
#include <ostream>

#include "engine/core/assets.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/canvas.h"

namespace engine::test {

OffscreenGl* GlTest::gl_ = nullptr;

// The limit is inclusive and holds per channel: at tolerance 12, a red of 200 matches 212 but not
// 213.
bool Rgb::near(Rgb o, int tolerance) const {
  return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
}

void PrintTo(const Rgb& c, std::ostream* os) { *os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")"; }

void GlTest::SetUpTestSuite() {
  if (gl_) return;
  auto gl = OffscreenGl::shared(kWidth, kHeight);
  ASSERT_TRUE(gl) << gl.error();
  gl_ = *gl;
}

void GlTest::TearDownTestSuite() {}

GlTest::GlTest() {
  if (!gl_) return;
  EXPECT_TRUE(gl_->freshRenderer());
  // Crisp pixels to test against: full resolution, no multisampling, shadows on.
  render::QualitySettings::setQualityLevel(4);
}

GlTest::~GlTest() {
  if (gl_) gl_->dropRenderer();
}

const gl::FramePixels& GlTest::draw() {
  const bool drawing = gl_ && gl_->renderer();
  EXPECT_TRUE(drawing) << "no renderer (no offscreen GL here?)";
  // Without a renderer the runtime isn't stepped and the earlier frame comes back unchanged.
  if (!drawing) return frame_;
  step(1);
  frame_ = gl_->draw(rt());
  return frame_;
}

Rgb GlTest::at(int x, int y) const {
  const auto p = frame_.at(x, y);
  return {p[0], p[1], p[2]};
}

Rgb GlTest::atWorld(const render::Camera& cam, Vec3 world) const {
  // Dividing by w gives -1..1 across the view, which is then scaled to pixels: the view's centre
  // (0, 0) lands on (320, 180), and y = -1 on row 0. The point must be in front of the camera and
  // inside the view, as x = 1 already gives column 640, one past the last.
  const Vec4 clip = cam.projectionMatrix(static_cast<float>(kWidth) / kHeight) * cam.viewMatrix() * Vec4(world, 1);
  const Vec2 ndc = Vec2(clip) / clip.w;
  return at(static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth), static_cast<int>((ndc.y * 0.5f + 0.5f) * kHeight));
}

render::Camera* GlTest::camera(Vec3 eye, Vec3 target, Color sky) {
  GameObject* o = object("Camera");
  o->transform().setPosition(eye);
  o->transform().lookAt(target);
  auto* c = o->addComponent<render::Camera>();
  c->clearColor = sky;
  return c;
}

render::Material* GlTest::material(const char* name, Color c, bool unlit) {
  auto& m = Assets::getOrCreate<render::Material>(name);
  m.color = c;
  m.shading = unlit ? render::Shading::Unlit : render::Shading::Lit;
  return &m;
}

render::MeshRenderer* GlTest::box(Vec3 at, Vec3 size, render::Material* m) {
  GameObject* o = object("Box");
  o->transform().setPosition(at);
  auto* r = o->addComponent<render::MeshRenderer>();
  r->size = size;
  r->material = m;
  return r;
}

ui::Canvas* GlTest::pixelCanvas(int sortingOrder) {
  auto* c = object("Canvas")->addComponent<ui::Canvas>();
  c->scaleMode = ui::CanvasScaleMode::ConstantPixelSize;
  c->sortingOrder = sortingOrder;
  return c;
}

}  // namespace engine::test
