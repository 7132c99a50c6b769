// The player's controls under each scheme, combined with the keyboard.
#include "engine/vehicle/vehicle_controls.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/static_event.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"

namespace engine {

namespace {

struct State {
  int scheme = VehicleControls::kArrows;
  bool held[4] = {false, false, false, false};
  std::optional<float> tilt;
  float wheel = 0;
  Vec2 joystick{0, 0};
  std::function<DriveKeys()> keys;
  DrivingAssists assists;
  bool handbrakeWasHeld = false;  // for the toggle: a press is a change from up to down
  bool handbrakePulled = false;
};

State& state() { return detail::staticState<State>(); }

// The keys and pad buttons bound to the driving actions (Settings can rebind them).
DriveKeys keyboard() {
  using input::Action;
  using input::Bindings;
  const input::Input* in = input::Input::find();
  if (!in) return {};
  DriveKeys k;
  k.left = Bindings::held(*in, Action::SteerLeft);
  k.right = Bindings::held(*in, Action::SteerRight);
  k.up = Bindings::held(*in, Action::Accelerate);
  k.down = Bindings::held(*in, Action::Brake);
  k.handbrake = Bindings::held(*in, Action::Handbrake);
  return k;
}

float tiltSteer(const State& s) {
  if (s.tilt) return *s.tilt;
  const input::Input* in = input::Input::find();
  if (!in) return 0;
  return std::clamp(in->acceleration().x / VehicleControls::kTiltFullLock, -1.0f, 1.0f);
}

float axis(bool negative, bool positive) { return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f); }

/// Full deflection past the dead zone, rescaled so the edge of the zone reads 0.
float deadZone(float v) {
  const float a = std::abs(v);
  if (a <= VehicleControls::kJoystickDeadZone) return 0;
  return std::copysign(
      std::min(1.0f, (a - VehicleControls::kJoystickDeadZone) / (1 - VehicleControls::kJoystickDeadZone)), v);
}

// A pad's analog controls: the left stick steers, the right trigger drives and the left one
// brakes (then reverses, as the brake pedal does).
struct PadDrive {
  float steer = 0, throttle = 0;
};
PadDrive padDrive() {
  using input::PadAxis;
  const input::Input* in = input::Input::find();
  if (!in || in->padCount() == 0) return {};
  return {deadZone(in->padAxis(PadAxis::LeftX)),
          std::clamp(in->padAxis(PadAxis::RightTrigger) - in->padAxis(PadAxis::LeftTrigger), -1.0f, 1.0f)};
}

}  // namespace

void VehicleControls::setScheme(int scheme) {
  if (scheme < kArrows || scheme > kJoystick) return;
  state().scheme = scheme;
}

int VehicleControls::scheme() { return state().scheme; }

void VehicleControls::setHeld(DriveControl c, bool held) { state().held[static_cast<int>(c)] = held; }
bool VehicleControls::held(DriveControl c) { return state().held[static_cast<int>(c)]; }
void VehicleControls::setTilt(std::optional<float> tilt) {
  state().tilt = tilt ? std::optional<float>(std::clamp(*tilt, -1.0f, 1.0f)) : std::nullopt;
}
void VehicleControls::setWheel(float turn) { state().wheel = std::clamp(turn, -1.0f, 1.0f); }
float VehicleControls::wheel() { return state().wheel; }
void VehicleControls::setJoystick(Vec2 d) { state().joystick = glm::clamp(d, Vec2(-1), Vec2(1)); }
void VehicleControls::setKeySource(std::function<DriveKeys()> source) { state().keys = std::move(source); }

DriveKeys VehicleControls::keys() { return state().keys ? state().keys() : keyboard(); }

bool VehicleControls::engaged(DriveControl c) {
  const DriveKeys k = keys();
  const bool key[] = {k.left, k.right, k.up, k.down};
  return held(c) || key[static_cast<int>(c)];
}

void VehicleControls::releaseAll() {
  State& s = state();
  std::fill(std::begin(s.held), std::end(s.held), false);
  s.handbrakePulled = s.handbrakeWasHeld = false;
  s.wheel = 0;
  s.joystick = {0, 0};
}

VehicleInput VehicleControls::read() {
  const State& s = state();
  const DriveKeys k = s.keys ? s.keys() : keyboard();

  auto held = [&](DriveControl c) { return s.held[static_cast<int>(c)]; };
  // The pedals of every scheme but the joystick: gas drives, the brake pedal brakes and
  // then reverses, as the down arrow does.
  const float pedals = axis(held(DriveControl::Brake), held(DriveControl::Gas));
  float steer = 0, throttle = pedals;
  switch (s.scheme) {
    case kArrows: steer = axis(held(DriveControl::Left), held(DriveControl::Right)); break;
    case kTilt: steer = tiltSteer(s); break;
    case kWheel: steer = s.wheel; break;
    case kJoystick:
      steer = deadZone(s.joystick.x);
      throttle = deadZone(s.joystick.y);
      break;
  }
  // The stronger of keyboard and touch wins on each axis, so either may drive.
  auto pick = [](float a, float b) { return std::abs(a) >= std::abs(b) ? a : b; };
  VehicleInput in;
  const PadDrive pad = padDrive();
  in.steer = std::clamp(pick(pick(axis(k.left, k.right), steer), pad.steer), -1.0f, 1.0f);
  in.throttle = std::clamp(pick(pick(axis(k.down, k.up), throttle), pad.throttle), -1.0f, 1.0f);
  if (s.assists.steering != 1.0f) in.steer = std::clamp(in.steer * s.assists.steering, -1.0f, 1.0f);
  if (s.assists.handbrakeToggle) {
    State& m = state();
    if (k.handbrake && !m.handbrakeWasHeld) m.handbrakePulled = !m.handbrakePulled;
    m.handbrakeWasHeld = k.handbrake;
    in.handbrake = m.handbrakePulled;
  } else {
    in.handbrake = k.handbrake;
  }
  return in;
}

void VehicleControls::setAssists(const DrivingAssists& assists) {
  State& s = state();
  s.assists = assists;
  s.assists.steering = std::isfinite(assists.steering) ? std::clamp(assists.steering, 0.5f, 1.5f) : 1.0f;
  s.handbrakePulled = s.handbrakeWasHeld = false;
}

const DrivingAssists& VehicleControls::assists() { return state().assists; }

VehicleInput VehicleControls::cruise(VehicleInput in, float forwardSpeed) {
  const DrivingAssists& a = state().assists;
  if (!a.autoAccelerate || in.throttle != 0 || in.brake > 0 || in.handbrake) return in;
  // Gentle: at most 60 % throttle, fading out over the last 2 m/s below the cruising speed;
  // above it the engine braking of a released pedal slows the vehicle.
  constexpr float kMostThrottle = 0.6f, kFadeSpeed = 2.0f;
  in.throttle = std::clamp((a.cruiseSpeed - forwardSpeed) / kFadeSpeed, 0.0f, 1.0f) * kMostThrottle;
  return in;
}

}  // namespace engine
