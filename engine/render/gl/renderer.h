#pragma once
/// The OpenGL renderer, a frame-loop backend (step 9): each texture camera into its
/// target, then the highest-priority screen camera at the quality level's resolution
/// scale and multisampling, then the canvases and the screen layers over them (ui/
/// screen_layer.h), then the developer overlay, into the window's back buffer (the loop
/// presents it). No active screen camera: the 3-D view is black (the canvases still draw).
/// Needs the window's GL context current.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "engine/core/subsystem.h"
#include "engine/render/gl/scene_pass.h"

namespace engine {
class Window;
}

namespace engine::gl {

class UiPass;
class DebugOverlay;

/// A frame read back from the GPU: RGBA8, rows bottom-up.
struct FramePixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  /// Channel values 0..255 of the pixel at (x, y from the bottom-left); zeros outside.
  std::array<int, 4> at(int x, int y) const;
};

/// Write a frame as a PNG (top row first, as image viewers expect); one-line error.
Result<void> writePng(const FramePixels& frame, const std::string& path);

class Renderer : public Subsystem {
 public:
  /// Loads GL through the window's current context and builds the programs.
  static Result<std::unique_ptr<Renderer>> create(Window& window);
  ~Renderer() override;

  void render(Runtime& rt) override;
  /// Draw a frame now, outside the loop (tests, the benchmark).
  void drawFrame(Runtime& rt);
  /// The game stands still beneath a screen layer that covers it: draw just the screen
  /// layers, over black.
  void drawScreenLayers(Runtime& rt);
  /// Read the frame last drawn (before the window presents it).
  FramePixels readFrame() const;

  const FrameStats& lastFrame() const { return stats_; }
  /// The developer overlay (F1); null until one is attached.
  void setOverlay(DebugOverlay* overlay) { overlay_ = overlay; }
  /// A new scene: static batches are rebuilt at its first frame.
  void sceneLoaded(Runtime&) override { scene_.invalidateStatic(); }

 private:
  explicit Renderer(Window& window);
  Result<void> init();

  Window& window_;
  ScenePass scene_;
  std::unique_ptr<UiPass> ui_;
  TextureCache textures_;
  Framebuffer view_;       // the 3-D view at the quality's scale and samples
  Framebuffer resolved_;   // multisampled view resolved before scaling up
  Program upscale_;        // stretches a smaller view over the window
  unsigned emptyVao_ = 0;  // the full-screen triangle needs no vertex buffer
  FrameStats stats_;
  std::array<int, 2> drawn_{0, 0};  // size of the frame last drawn
  DebugOverlay* overlay_ = nullptr;
};

}  // namespace engine::gl
