#pragma once
/// The developer overlay (Dear ImGui), toggled with F1: frames per second, frame time,
/// draw calls, triangles, objects, and the scene tree with each component's fields as
/// the scene files name them. While shown it takes the mouse and keys it is used with.
#include <chrono>
#include <string>

#include "engine/render/gl/scene_pass.h"

namespace engine {
class Runtime;
class Window;
}  // namespace engine

namespace engine::gl {

class DebugOverlay {
 public:
  /// Hooks into the window's events; the window's GL context must be current.
  explicit DebugOverlay(Window& window);
  ~DebugOverlay();
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;

  bool visible() const { return visible_; }
  /// A line shown in the top-left corner whether or not the overlay is (a replay says so).
  void setBanner(std::string text) { banner_ = std::move(text); }
  void setVisible(bool on) { visible_ = on; }
  /// Draw into the bound framebuffer when visible.
  void draw(Runtime& rt, const FrameStats& stats, int width, int height);

 private:
  Window& window_;
  bool visible_ = false;
  std::string banner_;
  std::chrono::steady_clock::time_point last_{};
  double smoothedFrame_ = 0;  // seconds, a running average so the figure is readable
};

}  // namespace engine::gl
