#pragma once
/// The game's window and its OpenGL 3.3 core context (SDL2). Windowed on a desktop, or
/// offscreen (SDL's offscreen EGL driver, no display) for screenshots and tests. It feeds
/// the window's events to the input state and its listeners; the app runs the loop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "engine/core/subsystem.h"
#include "engine/window/gamepads.h"

union SDL_Event;
struct SDL_Window;

namespace engine::input {
class Input;
}

namespace engine {

struct WindowOptions {
  std::string title = "Kerbside";
  int width = 1280;  ///< drawable pixels; landscape by default
  int height = 720;
  /// No display: SDL's offscreen driver renders into an EGL surface nobody sees.
  bool offscreen = false;
  bool resizable = true;
  bool vsync = true;
  /// Borderless at the desktop's resolution; width and height are then the size the window
  /// returns to when it leaves fullscreen.
  bool fullscreen = false;
};

/// What the window saw of the keyboard and the mouse, for code that polls.
struct WindowInput {
  std::vector<int> keysHeld;     ///< SDL keycodes held now
  float mouseX = 0, mouseY = 0;  ///< pixels from the top-left
  bool mouseHeld = false;
  bool quitAsked = false;
};

class Window : public Subsystem {
 public:
  /// Opens the window and makes its GL context current. Fails with one line (no display,
  /// no GL 3.3) that tells the player about `--headless`.
  static Result<std::unique_ptr<Window>> open(const WindowOptions& options);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Drawable size in pixels (follows resizes).
  int width() const { return width_; }
  int height() const { return height_; }
  bool offscreen() const { return offscreen_; }
  bool fullscreen() const { return fullscreen_; }
  /// The size of the window while it is not fullscreen, in window units (what a player's
  /// resize leaves and what the next start reopens).
  int windowedWidth() const { return windowedWidth_; }
  int windowedHeight() const { return windowedHeight_; }
  /// Switches between fullscreen at the desktop's resolution and the window; false with the
  /// reason logged when the display refuses.
  bool setFullscreen(bool on);
  /// The window's size while not fullscreen, in window units (320 .. 16384 a side).
  void setWindowedSize(int width, int height);
  /// Turns waiting for the display's refresh on or off.
  void setVsync(bool on);
  /// Brings the window to the front with the keyboard's focus (back from another window).
  void raise();
  SDL_Window* sdlWindow() const { return window_; }
  /// The SDL_GLContext.
  void* glContext() const { return context_; }

  /// Every SDL event goes to each listener, in the order they were added (the input
  /// module, the developer overlay); a listener returning true swallows it.
  void addListener(std::function<bool(const SDL_Event&)> listener) { listeners_.push_back(std::move(listener)); }
  const WindowInput& input() const { return input_; }
  /// From now on the input state pumps this window's events at each poll (keys, mouse,
  /// touches, game controllers, the screen size); the input must outlive the window or be
  /// detached.
  void attachInput(input::Input& in);

  /// Drain the event queue now: resizes, the close button, input.
  void pumpEvents(Runtime* runtime);
  /// Show the frame that was drawn.
  void present();
  /// Step 1 of the frame: read the events.
  void pollInput(Runtime& runtime) override {
    if (!inputAttached_) pumpEvents(&runtime);
  }

 private:
  Window() = default;
  void handle(const SDL_Event& e, Runtime* runtime);
  void feed(const SDL_Event& e, input::Input& in);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int width_ = 0, height_ = 0;
  bool offscreen_ = false;
  bool fullscreen_ = false;
  int windowedWidth_ = 0, windowedHeight_ = 0;
  bool inputAttached_ = false;
  WindowInput input_;
  std::unique_ptr<Gamepads> gamepads_;  // opened with the input, closed before the window
  std::vector<std::function<bool(const SDL_Event&)>> listeners_;
};

}  // namespace engine
