#pragma once
/// The on-screen driving controls on the driving canvas:
///   DriveControlButton   on a button (any ui::Selectable): holds its control while pressed
///   SteeringWheelControl on the wheel image: dragging sideways turns it, it springs back
///                        when let go, and its image turns with it
///   ControlSchemeView    shows the controls of the current scheme and hides the others
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/vehicle/vehicle_controls.h"

namespace engine {

/// Its image lights up while the control is in use, by a finger on it or by its key.
class DriveControlButton : public Component {
 public:
  DriveControl control = DriveControl::Gas;

 protected:
  void onUpdate() override;
  void onDisable() override;

 private:
  void light(bool on);
  std::optional<Color> restColour_;
};

class SteeringWheelControl : public Component {
 public:
  float dragPixels = 160;  ///< sideways drag for a full turn
  float maxAngle = 450;    ///< degrees the image turns at full turn
  float returnRate = 3;    ///< full turns per second back to straight once let go

 protected:
  void onUpdate() override;
  void onDisable() override;

 private:
  bool dragging_ = false;
  int pointer_ = 0;
  float downX_ = 0;
  float downTurn_ = 0;
};

class ControlSchemeView : public Component {
 public:
  /// What each scheme shows (arrow buttons, tilt, steering wheel, joystick); an object in
  /// no list of the current scheme is hidden.
  std::vector<Ref<GameObject>> arrowControls;
  std::vector<Ref<GameObject>> tiltControls;
  std::vector<Ref<GameObject>> wheelControls;
  std::vector<Ref<GameObject>> joystickControls;

 protected:
  void onEnable() override { apply(); }
  void onUpdate() override { apply(); }

 private:
  void apply();
  int shown_ = -1;
};

}  // namespace engine
