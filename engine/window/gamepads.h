#pragma once
/// Game controllers through SDL's game controller subsystem: every pad plugged in is opened,
/// pads come and go while the game runs, their buttons and axes go to the input state, and
/// the input state's rumble requests go back to the pads that can shake.
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace engine::input {
class Input;
}

namespace engine {

class Gamepads {
 public:
  /// Starts the subsystem and opens the pads already plugged in; without it (no pad support
  /// on this machine) the keyboard and the screen still drive, and one log line says why.
  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  /// A controller event goes to `in` (true), anything else is left to others (false).
  bool handle(const SDL_Event& e, input::Input& in);
  /// Sends a pending rumble request of `in` to the pads.
  void rumble(input::Input& in);
  int count() const { return static_cast<int>(pads_.size()); }

 private:
  void open(int deviceIndex);
  bool started_ = false;
  std::vector<_SDL_GameController*> pads_;
};

}  // namespace engine
