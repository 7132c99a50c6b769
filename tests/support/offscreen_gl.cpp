/*
 * Draws a runtime's frames in an offscreen window and hands them back as pixels or a PNG. open
 * makes the window first, then a renderer on it; freshRenderer can later replace the renderer
 * while the window stays.
 */
#include "tests/support/offscreen_gl.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/runtime.h"

namespace engine::test {

Result<std::unique_ptr<OffscreenGl>> OffscreenGl::open(int width, int height) {
  WindowOptions options;
  options.offscreen = true;
  options.width = width;
  options.height = height;
  auto window = Window::open(options);
  if (!window) return Error{window.error()};
  std::unique_ptr<OffscreenGl> gl(new OffscreenGl);
  gl->window_ = std::move(*window);
  if (auto made = gl->freshRenderer(); !made) return Error{made.error()};
  return gl;
}

std::unique_ptr<OffscreenGl> OffscreenGl::openOrExit(const char* program, int width, int height) {
  auto gl = open(width, height);
  if (!gl) {
    std::fprintf(stderr, "%s: %s\n", program, gl.error().c_str());
    std::exit(1);
  }
  return std::move(*gl);
}

Result<OffscreenGl*> OffscreenGl::shared(int width, int height) {
  // Opened once per process: later calls ignore their size and get the same object, or the same
  // error. The static keeps ownership.
  static auto opened = open(width, height);
  if (!opened) return Error{opened.error()};
  return opened->get();
}

OffscreenGl::~OffscreenGl() = default;

Result<void> OffscreenGl::freshRenderer() {
  // The old renderer goes before the new one is made. If creation fails, renderer_ stays null,
  // which both draw methods check.
  renderer_.reset();
  auto made = gl::Renderer::create(*window_);
  if (!made) return Error{made.error()};
  renderer_ = std::move(*made);
  return {};
}

gl::FramePixels OffscreenGl::draw(Runtime& rt) {
  if (!renderer_) return {};
  renderer_->drawFrame(rt);
  return renderer_->readFrame();
}

Result<void> OffscreenGl::drawToPng(Runtime& rt, const std::string& path) {
  if (!renderer_) return Error{"no renderer to draw with"};
  return gl::writePng(draw(rt), path);
}

}  // namespace engine::test
