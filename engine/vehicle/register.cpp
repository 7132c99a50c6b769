// Scene-file registration of the vehicle components.
#include "engine/scene/bind.h"
#include "engine/vehicle/vehicle.h"

namespace engine {

// Ties the names used in scene files to member pointers, so that scene data can set a component's
// public fields and call a few of its methods as ops. The strings are the file format: renaming a
// C++ member needs only its pointer changed here, while changing a string breaks the scenes that
// use it.
void registerVehicleComponents() {
  using scene::bind;
  using V = VehicleController;
  // Forces and steering limits are read at each physics step, but radius, suspension, friction and
  // antiRoll only when build() makes the Bullet vehicle. Wheel mounts are measured once and
  // survive a rebuild. In wheels, entries 0 and 1 are the front pair, which steers. driveAxle 2
  // drives both axles, 1 the front, any other value the rear.
  bind::component<V>("VehicleController")
      .field("engineForce", &V::engineForce)
      .field("reverseForce", &V::reverseForce)
      .field("brakeForce", &V::brakeForce)
      .field("handbrakeForce", &V::handbrakeForce)
      .field("rollingBrake", &V::rollingBrake)
      .field("topSpeed", &V::topSpeed)
      .field("reverseTopSpeed", &V::reverseTopSpeed)
      .field("maxSteerAngle", &V::maxSteerAngle)
      .field("highSpeedSteerAngle", &V::highSpeedSteerAngle)
      .field("steerRate", &V::steerRate)
      .field("maxLateralAccel", &V::maxLateralAccel)
      .field("steerRampTime", &V::steerRampTime)
      .field("driveAxle", &V::driveAxle)
      .field("wheelRadius", &V::wheelRadius)
      .field("wheelWidth", &V::wheelWidth)
      .field("frontAxle", &V::frontAxle)
      .field("rearAxle", &V::rearAxle)
      .field("trackWidth", &V::trackWidth)
      .field("wheelHeight", &V::wheelHeight)
      .field("suspensionRestLength", &V::suspensionRestLength)
      .field("suspensionStiffness", &V::suspensionStiffness)
      .field("suspensionDamping", &V::suspensionDamping)
      .field("suspensionRelaxation", &V::suspensionRelaxation)
      .field("maxSuspensionTravel", &V::maxSuspensionTravel)
      .field("wheelFriction", &V::wheelFriction)
      .field("antiRoll", &V::antiRoll)
      .field("wheels", &V::wheels)
      .op("stop", &V::stop)
      .op("park", &V::park);
  // Call snap after moving the target a short way: jumps of up to 40 m are otherwise smoothed, not
  // cut.
  bind::component<DrivingCamera>("DrivingCamera")
      .field("target", &DrivingCamera::target)
      .field("distance", &DrivingCamera::distance)
      .field("height", &DrivingCamera::height)
      .field("lookHeight", &DrivingCamera::lookHeight)
      .field("parkingDistance", &DrivingCamera::parkingDistance)
      .field("parkingHeight", &DrivingCamera::parkingHeight)
      .field("followSpeed", &DrivingCamera::followSpeed)
      .field("turnSpeed", &DrivingCamera::turnSpeed)
      .field("clearance", &DrivingCamera::clearance)
      .op("snap", &DrivingCamera::snap)
      .op("toggleView", &DrivingCamera::toggleView);
  bind::enumeration<DriveControl>("DriveControl", {{"Left", DriveControl::Left},
                                                   {"Right", DriveControl::Right},
                                                   {"Gas", DriveControl::Gas},
                                                   {"Brake", DriveControl::Brake}});
  bind::component<DriveControlButton>("DriveControlButton").field("control", &DriveControlButton::control);
  // With the defaults, dragging 80 pixels right from straight gives 80 / 160 = half a turn, and
  // the image rotates 225 degrees clockwise.
  bind::component<SteeringWheelControl>("SteeringWheelControl")
      .field("dragPixels", &SteeringWheelControl::dragPixels)
      .field("maxAngle", &SteeringWheelControl::maxAngle)
      .field("returnRate", &SteeringWheelControl::returnRate);
  // An object may stand in several lists: it stays visible if the current scheme's list has it.
  // Lists are applied only when the scheme changes.
  bind::component<ControlSchemeView>("ControlSchemeView")
      .field("arrowControls", &ControlSchemeView::arrowControls)
      .field("tiltControls", &ControlSchemeView::tiltControls)
      .field("wheelControls", &ControlSchemeView::wheelControls)
      .field("joystickControls", &ControlSchemeView::joystickControls);
}

}  // namespace engine
