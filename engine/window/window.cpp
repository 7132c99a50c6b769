/*
 * Opens an SDL window with an OpenGL context, tracks its size and fullscreen state, and routes
 * SDL's events. The queue is drained by pumpEvents() or, once attachInput() has run, by the source
 * it adds to the input state. Both paths call handle() first, so the window's own state is current
 * before a listener sees the event. On the attached path, what no listener swallows goes to the
 * gamepads and then to feed(), which translates it for the input state.
 */
#include "engine/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace engine {
namespace {

// SDL picks its video driver when the video subsystem starts, from the environment, so
// an offscreen window has to ask before SDL_Init.
void chooseDriver(bool offscreen) {
  // The final 1 overwrites a driver already set in the environment, whereas the sound driver below
  // is only filled in when none is set.
  if (offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // The default sound driver fails outright on a machine without a sound card and SDL
  // does not fall back; the audio module opens its device on its own terms.
  if (!std::getenv("SDL_AUDIODRIVER") && offscreen) setenv("SDL_AUDIODRIVER", "dummy", 1);
}

std::optional<input::Key> keyOf(SDL_Keycode k) {
  using input::Key;
  // SDLK_c - SDLK_a is 2, which lands two places after Key::A. This needs A to Z, and Num0 to Num9
  // below, to stay consecutive and in order in the Key enum.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  switch (k) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN: return Key::Return;
    case SDLK_SPACE: return Key::Space;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    default: return std::nullopt;
  }
}

std::optional<input::MouseButton> buttonOf(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return input::MouseButton::Left;
    case SDL_BUTTON_RIGHT: return input::MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return input::MouseButton::Middle;
    default: return std::nullopt;
  }
}

Error noDisplay(const std::string& what) {
  return Error{"cannot open a window (" + what + "); no display here? run with --headless"};
}

}  // namespace

Result<std::unique_ptr<Window>> Window::open(const WindowOptions& options) {
  chooseDriver(options.offscreen);
  // Asked for nothing in particular and no desktop session to show a window in: say so
  // before SDL tries each driver (and the Wayland client prints its own complaint).
  const auto unset = [](const char* name) {
    // A variable that is set but empty counts as unset.
    const char* v = std::getenv(name);
    return !v || !*v;
  };
  if (!options.offscreen && unset("SDL_VIDEODRIVER") && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
    return noDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return noDisplay(SDL_GetError());
  // With no display SDL quietly falls back to its offscreen driver; a player asking for a
  // window would then stare at nothing. Only an explicit choice of that driver counts.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // With SDL_VIDEODRIVER=offscreen in the environment this passes; with the variable unset, the
  // same driver is turned down. No Window exists yet to clean up, so the subsystems are stopped by
  // hand.
  if (!options.offscreen && (driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return noDisplay("no display found");
  }
  // SDL uses these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  // The constructor is private, which rules out std::make_unique here.
  std::unique_ptr<Window> w(new Window);
  w->offscreen_ = options.offscreen;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable && !options.offscreen) flags |= SDL_WINDOW_RESIZABLE;
  if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen && !options.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Sizes below 16 are raised, so 0 by 720 is opened as 16 by 720.
  int width = std::max(options.width, 16), height = std::max(options.height, 16);
  w->window_ =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w->window_) {
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return noDisplay(why);
  }
  // The state is read back from SDL, not taken from the options. The desktop flag has more than
  // one bit and includes SDL_WINDOW_FULLSCREEN, so the whole mask is compared; a non-zero test
  // would also match the other fullscreen mode.
  w->fullscreen_ = (SDL_GetWindowFlags(w->window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->windowedWidth_ = width;
  w->windowedHeight_ = height;
  w->context_ = SDL_GL_CreateContext(w->window_);
  // Returning drops w, whose destructor destroys the window and stops the subsystems. The message
  // is built before that, while SDL's error text is still the one for this failure.
  if (!w->context_) return noDisplay(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(w->window_, w->context_);
  SDL_GL_SetSwapInterval(options.vsync && !options.offscreen ? 1 : 0);
  SDL_GL_GetDrawableSize(w->window_, &w->width_, &w->height_);
  // Without a usable drawable size the requested one stands in, so both sides start out positive.
  if (w->width_ <= 0 || w->height_ <= 0) {
    w->width_ = width;
    w->height_ = height;
  }
  return w;
}

void Window::raise() {
  if (!window_) return;
  SDL_RaiseWindow(window_);
  SDL_SetWindowInputFocus(window_);
}

bool Window::setFullscreen(bool on) {
  // A window already in the wanted state gives true. Offscreen, asking for fullscreen gives false
  // and asking for windowed gives true, with nothing changed.
  if (offscreen_ || on == fullscreen_) return !offscreen_ || !on;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::error(std::string("window: cannot switch ") + (on ? "to fullscreen" : "back to a window") + ": " +
               SDL_GetError());
    return false;
  }
  fullscreen_ = on;
  // The remembered size may have been changed by setWindowedSize() during fullscreen; this is
  // where it takes effect.
  if (!on) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  // Read at once, so width() and height() need not wait for the size event.
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  return true;
}

void Window::setWindowedSize(int width, int height) {
  width = std::clamp(width, 320, 16384);
  height = std::clamp(height, 320, 16384);
  // Compared after clamping: with 320 by 900 remembered, a request for 200 by 900 changes nothing.
  if (width == windowedWidth_ && height == windowedHeight_) return;
  windowedWidth_ = width;
  windowedHeight_ = height;
  // In fullscreen the size is only remembered, for setFullscreen(false) to apply.
  if (offscreen_ || fullscreen_) return;
  SDL_SetWindowSize(window_, width, height);
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
}

void Window::setVsync(bool on) {
  if (offscreen_) return;
  // The swap interval belongs to the current GL context, so the window's context must be current
  // on the calling thread.
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0)
    log::error(std::string("window: cannot change vsync: ") + SDL_GetError());
}

Window::~Window() {
  // Left to itself, this member would be destroyed after the destructor body, closing its pads
  // once the window and the video subsystem are gone.
  gamepads_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::handle(const SDL_Event& e, Runtime* runtime) {
  switch (e.type) {
    case SDL_QUIT:
      // The flag is set even without a runtime, so code that polls input() can still see the
      // request.
      input_.quitAsked = true;
      if (runtime) runtime->quit(0);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        SDL_GL_GetDrawableSize(window_, &width_, &height_);
        // Only a window's own size is remembered; fullscreen is the desktop's.
        if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN))
          SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
      }
      break;
    case SDL_KEYDOWN:
      // Holding a key sends repeated key-downs; the search keeps one entry per key.
      if (std::find(input_.keysHeld.begin(), input_.keysHeld.end(), e.key.keysym.sym) == input_.keysHeld.end())
        input_.keysHeld.push_back(e.key.keysym.sym);
      break;
    case SDL_KEYUP: std::erase(input_.keysHeld, e.key.keysym.sym); break;
    case SDL_MOUSEMOTION:
      input_.mouseX = static_cast<float>(e.motion.x);
      input_.mouseY = static_cast<float>(e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      input_.mouseX = static_cast<float>(e.button.x);
      input_.mouseY = static_cast<float>(e.button.y);
      // Each button updates the position, but only the left one changes mouseHeld.
      if (e.button.button == SDL_BUTTON_LEFT) input_.mouseHeld = e.type == SDL_MOUSEBUTTONDOWN;
      break;
    default: break;
  }
}

void Window::pumpEvents(Runtime* runtime) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    handle(e, runtime);
    for (auto& listener : listeners_)
      if (listener(e)) break;
  }
}

void Window::attachInput(input::Input& in) {
  // From here pollInput() no longer pumps. Both paths drain the same SDL queue, so events taken by
  // one would be lost to the other.
  inputAttached_ = true;
  in.setScreenSize(width_, height_);
  if (!gamepads_) gamepads_ = std::make_unique<Gamepads>();
  in.setPadCount(gamepads_->count());
  // The source captures a bare pointer to this window, so it must not be polled after the window
  // is destroyed.
  in.addSource([this](input::Input& i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      handle(e, Runtime::exists() ? &Runtime::current() : nullptr);
      bool swallowed = false;
      for (auto& listener : listeners_)
        if ((swallowed = listener(e))) break;
      // The gamepads return true for the controller events they take, so feed() sees only what is
      // left.
      if (!swallowed && !gamepads_->handle(e, i)) feed(e, i);
    }
    gamepads_->rumble(i);
  });
}

// Window pixels have y down and may differ from drawable pixels on high-density screens;
// the input state wants drawable pixels with y up.
void Window::feed(const SDL_Event& e, input::Input& in) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  // A window 1280 units wide with a 2560 pixel drawable gives sx = 2, so x = 100 becomes 200. A
  // zero window size falls back to 1 and avoids a division by zero.
  const float sx = ww > 0 ? static_cast<float>(width_) / ww : 1, sy = wh > 0 ? static_cast<float>(height_) / wh : 1;
  auto at = [&](int x, int y) { return in.fromWindow(static_cast<float>(x) * sx, static_cast<float>(y) * sy); };
  switch (e.type) {
    case SDL_KEYDOWN:
      // Repeats from a held key are dropped, so one press gives one keyDown().
      if (auto k = keyOf(e.key.keysym.sym); k && !e.key.repeat) in.keyDown(*k);
      break;
    case SDL_KEYUP:
      if (auto k = keyOf(e.key.keysym.sym)) in.keyUp(*k);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the touch itself arrives too
      if (auto b = buttonOf(e.button.button)) in.mouseButtonDown(*b, at(e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      if (auto b = buttonOf(e.button.button)) in.mouseButtonUp(*b, at(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) in.mouseMove(at(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEWHEEL: in.scroll(static_cast<float>(e.wheel.y)); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL's finger ids are 64-bit; the remainder makes them fit an int and the + 1 moves 0 to 1.
      // For example, 1234567 becomes 234568.
      const int id = static_cast<int>(e.tfinger.fingerId % 1000000) + 1;
      // SDL gives touches as fractions of the window with y down, so they need no sx or sy: (0.25,
      // 0.1) on 1280 by 720 becomes (320, 648).
      const Vec2 p{e.tfinger.x * static_cast<float>(width_), (1 - e.tfinger.y) * static_cast<float>(height_)};
      if (e.type == SDL_FINGERDOWN)
        in.touchDown(id, p);
      else if (e.type == SDL_FINGERMOTION)
        in.touchMove(id, p);
      else
        in.touchUp(id, p);
      break;
    }
    case SDL_WINDOWEVENT:
      // handle() has already refreshed width_ and height_ for this same event.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) in.setScreenSize(width_, height_);
      // A release made while another window has the focus may not arrive here, which could leave a
      // key or button held.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.releaseAll();
      break;
    default: break;
  }
}

void Window::present() { SDL_GL_SwapWindow(window_); }

}  // namespace engine
