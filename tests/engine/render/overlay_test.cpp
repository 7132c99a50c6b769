// The developer overlay: F1 shows and hides it, and it draws over the frame when shown.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/gl/debug_overlay.h"
#include "tests/support/pixel_fixture.h"

namespace engine::test {
namespace {

// Compares whole frames taken before, during and after the overlay is shown, with F1 sent through
// the real SDL queue and the window's event pump.
class Overlay : public GlTest {
 public:
  void pressF1() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F1;
    SDL_PushEvent(&e);
    window().pumpEvents(&rt());
  }
  int changedPixels(const gl::FramePixels& a, const gl::FramePixels& b) {
    int n = 0;
    // Steps one RGBA pixel at a time and compares red and green only; both frames must be the same
    // size.
    for (size_t i = 0; i < a.rgba.size(); i += 4) n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1];
    return n;
  }
};

TEST_F(Overlay, F1TogglesItAndItDrawsOverTheFrameOnlyWhenShown) {
  gl::DebugOverlay overlay(window());
  renderer().setOverlay(&overlay);
  stage([&] { camera({0, 1, -5}, {0, 1, 0}); });
  const gl::FramePixels hidden = draw();
  EXPECT_EQ(changedPixels(hidden, draw()), 0);
  pressF1();
  EXPECT_TRUE(overlay.visible());
  const gl::FramePixels shown = draw();
  EXPECT_GT(changedPixels(hidden, shown), 2000);
  pressF1();
  EXPECT_FALSE(overlay.visible());
  EXPECT_EQ(changedPixels(hidden, draw()), 0);
  // The overlay is a local, so the renderer must drop its pointer before the test returns.
  renderer().setOverlay(nullptr);
}

}  // namespace
}  // namespace engine::test
