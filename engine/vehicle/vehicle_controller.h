#pragma once
/// A drivable vehicle on Bullet's raycast-wheel model: four wheels on springs under the
/// rigid body of the same object (required), engine force on the driven axle, brakes on
/// all wheels, a handbrake on the rear ones, engine braking when the throttle is let go,
/// steering that narrows with speed (both a set taper and the sideways grip a driver
/// would trust), a top speed, reverse and an anti-roll setting. Tuning is per vehicle, in the scene (a bus
/// and a taxi feel different). Local axes: +z forward, +x right, +y up.
/// Each physics step it reads its input: the external input when one is set (autopilot),
/// else the player's controls (keyboard plus the current control scheme).
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class RigidBody;
void registerVehicleComponents();

/// What the driver asks for: steer -1 (left) .. 1 (right); throttle -1 (brake, then
/// reverse once stopped) .. 1 (drive; brakes first while rolling backwards); brake 0 .. 1
/// (service brake on every wheel); handbrake locks the rear wheels.
struct VehicleInput {
  float steer = 0;
  float throttle = 0;
  float brake = 0;
  bool handbrake = false;
  friend bool operator==(const VehicleInput&, const VehicleInput&) = default;
};

class VehicleController : public Component {
 public:
  // ---- tuning (scene fields)
  float engineForce = 4000;       ///< N per driven wheel at full throttle
  float reverseForce = 2500;      ///< N per driven wheel in reverse
  float brakeForce = 3000;        ///< N per wheel at full brake
  float handbrakeForce = 6000;    ///< N per rear wheel
  float rollingBrake = 450;       ///< N per wheel with no throttle (engine braking and rolling resistance)
  float topSpeed = 90;            ///< km/h forward; the drive fades out over its last 10 %
  float reverseTopSpeed = 20;     ///< km/h backwards
  float maxSteerAngle = 35;       ///< degrees at a standstill
  float highSpeedSteerAngle = 8;  ///< degrees at top speed (narrows linearly)
  float steerRate = 180;          ///< degrees per second the front wheels turn at most
  /// m/s^2: the lock is narrowed so that a full turn at speed stays within this sideways
  /// acceleration (0: no such limit, the taper alone)
  float maxLateralAccel = 6;
  /// s: the player's steering (keys, buttons) takes this long to go from straight to
  /// full lock and back, so a tap is a nudge and not a swerve
  float steerRampTime = 0.2f;
  int driveAxle = 0;                   ///< 0 rear, 1 front, 2 both
  float wheelRadius = 0.4f;            ///< m
  float wheelWidth = 0.3f;             ///< m
  float frontAxle = 1.4f;              ///< m ahead of the body origin (+z)
  float rearAxle = -1.4f;              ///< m (negative: behind)
  float trackWidth = 1.6f;             ///< m between left and right wheels
  float wheelHeight = 0.0f;            ///< m: the spring mounts, relative to the body origin
  float suspensionRestLength = 0.35f;  ///< m
  float suspensionStiffness = 30;      ///< per kg of vehicle (Bullet's units)
  float suspensionDamping = 4.4f;      ///< compression damping
  float suspensionRelaxation = 2.3f;   ///< rebound damping
  float maxSuspensionTravel = 0.3f;    ///< m
  float wheelFriction = 2.5f;          ///< tyre grip (friction coefficient)
  float antiRoll = 0.1f;               ///< 0 (no roll) .. 1 (full roll from side forces)
  /// Optional wheel models (front left, front right, rear left, rear right): their local
  /// positions are the wheel centres at rest (placing the springs), and they are turned
  /// and spun to follow the wheels.
  std::vector<Ref<GameObject>> wheels;

  // ---- driving
  /// While set, this input drives the vehicle and the player's controls are ignored.
  void setExternalInput(std::optional<VehicleInput> input) { external_ = input; }
  const std::optional<VehicleInput>& externalInput() const { return external_; }
  /// The input the last physics step used.
  const VehicleInput& lastInput() const { return lastInput_; }
  /// Signed speed along the vehicle's forward axis, m/s.
  float forwardSpeed() const;
  /// Speed in km/h (unsigned), for the speedometer.
  float speedKmh() const;
  /// Current front-wheel steering angle, degrees (positive right).
  float steerAngle() const { return steerAngle_; }
  /// The steering limit at a given speed, degrees.
  float steerLimitAt(float kmh) const;
  /// The player's steering after its ramp, -1 .. 1 (the share of the lock asked for).
  float playerSteer() const { return playerSteer_; }
  /// Wheels that touch the ground after the last step.
  int wheelsOnGround() const;
  /// True once the wheels exist in the physics world.
  bool ready() const { return impl_ != nullptr; }

  /// Stop dead: no velocity, no spin, wheels straight.
  void stop();
  /// While parked the input is ignored, the engine is off and every wheel brakes fully.
  void park(bool parked) { parked_ = parked; }
  bool parked() const { return parked_; }

  ~VehicleController() override;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onFixedUpdate() override;
  void onLateUpdate() override;

 private:
  friend void registerVehicleComponents();
  struct Impl;
  bool build();
  void teardown();
  void drive(const VehicleInput& in, float dt);
  VehicleInput rampedSteering(VehicleInput in, float dt);
  std::optional<VehicleInput> external_;
  VehicleInput lastInput_{};
  float steerAngle_ = 0;
  float playerSteer_ = 0;
  bool parked_ = false;
  std::vector<Vec3> mounts_;  // spring mounts in the vehicle's local space
  Impl* impl_ = nullptr;
};

}  // namespace engine
