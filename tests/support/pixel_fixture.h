#pragma once
/// Pixel tests: one offscreen window (640 x 360) for the whole test program and a fresh
/// renderer per test, drawing scenes built in code.
#include "engine/core/math.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/runtime_fixture.h"

namespace engine {
namespace render {
class Camera;
class Material;
class MeshRenderer;
}  // namespace render
namespace ui {
class Canvas;
}
}  // namespace engine

namespace engine::test {

/// A colour read from a frame, 0..255 per channel.
struct Rgb {
  int r = 0, g = 0, b = 0;
  int sum() const { return r + g + b; }
  bool isRed() const { return r > 150 && g < 90 && b < 90; }
  bool near(Rgb o, int tolerance = 12) const;
};
void PrintTo(const Rgb& c, std::ostream* os);

class GlTest : public RuntimeTest {
 public:
  static constexpr int kWidth = 640, kHeight = 360;
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  GlTest();
  ~GlTest() override;

  gl::Renderer& renderer() { return *gl_->renderer(); }
  static Window& window() { return gl_->window(); }
  /// Run one frame of the runtime, draw it and read it back.
  const gl::FramePixels& draw();
  Rgb at(int x, int y) const;
  /// The pixel a world point lands on, seen by `camera` in a kWidth x kHeight frame.
  Rgb atWorld(const render::Camera& camera, Vec3 world) const;

  // ---- scene pieces
  /// A camera at `eye` looking at `target`, clear colour `sky`.
  render::Camera* camera(Vec3 eye, Vec3 target, Color sky = {0.2f, 0.4f, 0.9f, 1});
  render::Material* material(const char* name, Color c, bool unlit = false);
  render::MeshRenderer* box(Vec3 at, Vec3 size, render::Material* m);
  /// A canvas one unit to the pixel, so rectangles are written in pixels.
  ui::Canvas* pixelCanvas(int sortingOrder = 0);

 private:
  static OffscreenGl* gl_;
  gl::FramePixels frame_;
};

}  // namespace engine::test
