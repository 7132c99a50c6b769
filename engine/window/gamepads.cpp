/*
 * Opens the game controllers SDL recognises, passes their events to the input state and sends its
 * rumble requests back to them. The constructor's scan and later plug-in events both go through
 * open(), which keeps pads_ free of duplicates. started_ records whether SDL's controller
 * subsystem came up, and event handling and shutdown depend on it. Pads are not told apart: their
 * buttons and axes reach one input state, and a rumble goes to all of them.
 */
#include "engine/window/gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {
namespace {

// A button without a counterpart gives nullopt; handle() then drops it but still reports the event
// as taken.
std::optional<input::PadButton> padButtonOf(Uint8 b) {
  using input::PadButton;
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return std::nullopt;
  }
}

std::optional<input::PadAxis> padAxisOf(Uint8 a) {
  using input::PadAxis;
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::RightTrigger;
    default: return std::nullopt;
  }
}

}  // namespace

Gamepads::Gamepads() {
  // On failure started_ stays false and pads_ stays empty, so handle() declines events and
  // rumble() has nothing to loop over.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    log::info(std::string("gamepads: none can be used here (") + SDL_GetError() + ")");
    return;
  }
  started_ = true;
  // Pads already plugged in arrive as "device added" events too; opening them twice is
  // avoided by the instance check in open().
  for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
}

Gamepads::~Gamepads() {
  // Pads are closed while their subsystem still runs. SDL counts subsystem starts, so only a start
  // that succeeded may be matched by a quit.
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // Device indices shift as pads come and go, while an instance id stays with one connection, so
  // duplicates are found by id.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (SDL_GameController* pad : pads_)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
  if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
    pads_.push_back(pad);
    const char* name = SDL_GameControllerName(pad);
    log::info(std::string("gamepads: ") + (name ? name : "a pad") + " plugged in");
  }
}

bool Gamepads::handle(const SDL_Event& e, input::Input& in) {
  if (!started_) return false;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index; in the removal event below it is an instance id, hence the
      // different lookup.
      open(e.cdevice.which);
      in.setPadCount(count());
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto gone = std::find_if(pads_.begin(), pads_.end(), [&](SDL_GameController* pad) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which;
      });
      if (gone != pads_.end()) {
        SDL_GameControllerClose(*gone);
        pads_.erase(gone);
        log::info("gamepads: a pad was unplugged");
      }
      in.setPadCount(count());
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto b = padButtonOf(e.cbutton.button))
        e.type == SDL_CONTROLLERBUTTONDOWN ? in.padButtonDown(*b) : in.padButtonUp(*b);
      return true;
    // -32768 / 32767 is about -1.00003, which max() lifts to -1; 32767 gives exactly 1.
    case SDL_CONTROLLERAXISMOTION:
      // SDL reports -32768..32767; the far negative end reads as a full -1 too.
      if (auto a = padAxisOf(e.caxis.axis))
        in.padAxisMoved(*a, std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f));
      return true;
    default: return false;
  }
}

void Gamepads::rumble(input::Input& in) {
  const input::Input::Rumble r = in.takeRumble();
  // This also keeps zero and negative values away from the unsigned conversions below.
  if (r.seconds <= 0 || r.strength <= 0) return;
  // Strength 0.5 gives 32768 and 1 gives 65535, the top of SDL's range; both motors get the same
  // level.
  const auto level = static_cast<Uint16>(std::lround(r.strength * 0xffff));
  const auto ms = static_cast<Uint32>(std::lround(r.seconds * 1000));
  // Pads without a motor say so by failing; nothing to do about it.
  for (SDL_GameController* pad : pads_) SDL_GameControllerRumble(pad, level, level, ms);
}

}  // namespace engine
