#pragma once
/// An offscreen window (SDL's offscreen driver over Mesa's EGL: no display, no sound card)
/// with the OpenGL renderer on it, for the tests and benchmarks that draw real frames.
#include <memory>
#include <string>

#include "engine/core/result.h"
#include "engine/render/gl/renderer.h"
#include "engine/window/window.h"

namespace engine {
class Runtime;
}

namespace engine::test {

class OffscreenGl {
 public:
  /// Opens a window of `width` x `height` drawable pixels and a renderer on it; fails with
  /// the window's or the renderer's one line (no EGL, no GL 3.3).
  static Result<std::unique_ptr<OffscreenGl>> open(int width = 1280, int height = 720);
  /// The same for a program that can do nothing without it (a benchmark, a tool): on a
  /// failure it prints "`program`: <reason>" and exits with 1.
  static std::unique_ptr<OffscreenGl> openOrExit(const char* program, int width = 1280, int height = 720);
  /// One window for the whole program, opened at the first call (with that call's size) and
  /// kept to the end, because opening one costs more than most tests that draw on it.
  static Result<OffscreenGl*> shared(int width, int height);
  ~OffscreenGl();

  Window& window() { return *window_; }
  /// Null only after a failed freshRenderer().
  gl::Renderer* renderer() { return renderer_.get(); }
  /// Drops the renderer and makes a new one on the same window: no textures, batches or
  /// statistics left over from whatever drew before.
  Result<void> freshRenderer();
  /// Drops the renderer, before the runtime it drew goes (a shared window outlives it).
  void dropRenderer() { renderer_.reset(); }
  /// Draws one frame of `rt` and reads it back (an empty frame without a renderer).
  gl::FramePixels draw(Runtime& rt);
  /// Draws one frame of `rt` and writes it to `path` as a PNG.
  Result<void> drawToPng(Runtime& rt, const std::string& path);

 private:
  OffscreenGl() = default;
  std::unique_ptr<Window> window_;
  std::unique_ptr<gl::Renderer> renderer_;  // after the window: its GL objects go first
};

}  // namespace engine::test
