#pragma once
/// The player's driving controls: the control scheme (a process-wide setting that
/// outlives scenes: 0 on-screen arrow buttons, 1 tilt, 2 steering wheel, 3 joystick),
/// the held state of the on-screen controls, the tilt and the keyboard, combined into one
/// VehicleInput. The keyboard works under every scheme: arrows or WASD drive and steer
/// (down/S brakes, then reverses), space pulls the handbrake.
#include <functional>
#include <optional>

#include "engine/core/math.h"
#include "engine/vehicle/vehicle_controller.h"

namespace engine {

/// On-screen controls that a scheme may show. The brake pedal brakes, then reverses.
enum class DriveControl { Left = 0, Right = 1, Gas = 2, Brake = 3 };

/// Keys the vehicle reads.
struct DriveKeys {
  bool left = false, right = false, up = false, down = false, handbrake = false;
};

class VehicleControls {
 public:
  static constexpr int kArrows = 0, kTilt = 1, kWheel = 2, kJoystick = 3;
  /// 0..3; any other value is ignored (the scheme stays as it is).
  static void setScheme(int scheme);
  static int scheme();

  /// Held state of an on-screen button, set by the driving canvas each frame.
  static void setHeld(DriveControl control, bool held);
  static bool held(DriveControl control);
  /// Sideways tilt of the device, -1 (left) .. 1 (right); none: read the input module's
  /// accelerometer (full lock at kTiltFullLock g sideways).
  static void setTilt(std::optional<float> tilt);
  static constexpr float kTiltFullLock = 0.5f;
  /// The on-screen steering wheel's angle, -1 .. 1 of its full turn.
  static void setWheel(float turn);
  static float wheel();
  /// The virtual joystick's deflection, each axis -1 .. 1 (x right, y forward).
  static void setJoystick(Vec2 deflection);
  /// Dead zone of the joystick as a fraction of full deflection.
  static constexpr float kJoystickDeadZone = 0.15f;

  /// Where the keyboard state comes from; by default the input module of the runtime.
  static void setKeySource(std::function<DriveKeys()> source);
  /// The keys held now.
  static DriveKeys keys();
  /// The control is in use now: its on-screen button held or its key down.
  static bool engaged(DriveControl control);
  /// The player's input under the current scheme.
  static VehicleInput read();
  /// Forget held buttons and deflections (a scene was unloaded, the canvas is gone).
  static void releaseAll();
};

}  // namespace engine
