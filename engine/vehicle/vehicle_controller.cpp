// The vehicle controller on Bullet's raycast vehicle. Bullet's brake value is the largest
// rolling-friction impulse a wheel may take in one step, so our brake forces (newtons,
// which a designer can reason about) become impulses by the step length.
#include "engine/vehicle/vehicle_controller.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/game_time.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/vehicle_controls.h"

namespace engine {

namespace {

constexpr int kWheels = 4;
constexpr float kGravity = 9.81f;
// Below this the vehicle counts as stopped: throttle the other way drives instead of braking.
constexpr float kStoppedSpeed = 0.5f;  // m/s

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 glmOf(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

/// Wheel rays see solid colliders only, never the vehicle's own body or a trigger.
class WheelRays : public btVehicleRaycaster {
 public:
  WheelRays(PhysicsWorld& world, RigidBody& chassis) : world_(world), chassis_(chassis) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    const Vec3 a = glmOf(from), b = glmOf(to);
    const float length = glm::length(b - a);
    RaycastHit hit;
    if (length <= 0 || !world_.raycast(a, b - a, length, &hit, &chassis_)) return nullptr;
    result.m_hitPointInWorld = bt(hit.point);
    result.m_hitNormalInWorld = bt(hit.normal);
    result.m_distFraction = hit.distance / length;
    return hit.collider;  // any non-null: Bullet treats the ground as fixed
  }

 private:
  PhysicsWorld& world_;
  RigidBody& chassis_;
};

/// Full force up to 90 % of the limit, fading to none at the limit.
float taper(float kmh, float limit) {
  if (limit <= 0) return 0;
  return std::clamp((limit - kmh) / (0.1f * limit), 0.0f, 1.0f);
}

}  // namespace

struct VehicleController::Impl {
  PhysicsWorld* world = nullptr;
  RigidBody* body = nullptr;
  btRigidBody* chassis = nullptr;
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<WheelRays> rays;
  std::unique_ptr<btRaycastVehicle> vehicle;
};

float VehicleController::steerLimitAt(float kmh) const {
  const float f = topSpeed > 0 ? std::clamp(std::abs(kmh) / topSpeed, 0.0f, 1.0f) : 0.0f;
  const float tapered = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * f;
  // A turn of radius r at speed v pulls v^2 / r sideways; with the wheelbase L the lock
  // for radius r is atan(L / r).
  const float v = std::abs(kmh) / 3.6f;
  const float wheelbase = std::abs(frontAxle - rearAxle);
  if (maxLateralAccel <= 0 || v < 0.1f || wheelbase <= 0) return tapered;
  const float grip = glm::degrees(std::atan(wheelbase * maxLateralAccel / (v * v)));
  return std::min(tapered, grip);
}

float VehicleController::forwardSpeed() const {
  const auto* body = gameObject().getComponent<RigidBody>();
  if (!body) return 0;
  return glm::dot(body->velocity(), gameObject().transform().forward());
}

float VehicleController::speedKmh() const { return std::abs(forwardSpeed()) * 3.6f; }

int VehicleController::wheelsOnGround() const {
  if (!impl_) return 0;
  int n = 0;
  for (int i = 0; i < impl_->vehicle->getNumWheels(); ++i)
    n += impl_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
  return n;
}

void VehicleController::stop() {
  steerAngle_ = 0;
  playerSteer_ = 0;
  if (auto* body = gameObject().getComponent<RigidBody>()) {
    body->setVelocity({0, 0, 0});
    body->setAngularVelocity({0, 0, 0});
  }
}

void VehicleController::onEnable() { build(); }
void VehicleController::onDisable() { teardown(); }
VehicleController::~VehicleController() { teardown(); }

bool VehicleController::build() {
  if (impl_) return true;
  PhysicsWorld* world = PhysicsWorld::of(runtime());
  RigidBody* body = gameObject().getComponent<RigidBody>();
  if (!world || !body || !body->inWorld() || body->isKinematic()) return false;
  btRigidBody* chassis = world->bulletBody(*body);
  if (!chassis) return false;

  auto impl = std::make_unique<Impl>();
  impl->world = world;
  impl->body = body;
  impl->chassis = chassis;
  impl->tuning.m_suspensionStiffness = suspensionStiffness;
  impl->tuning.m_suspensionCompression = suspensionDamping;
  impl->tuning.m_suspensionDamping = suspensionRelaxation;
  impl->tuning.m_maxSuspensionTravelCm = maxSuspensionTravel * 100;
  impl->tuning.m_frictionSlip = wheelFriction;
  // Bullet's default cap (6 kN) cannot hold a bus up: allow each wheel twice its share.
  impl->tuning.m_maxSuspensionForce = std::max(body->mass(), 1.0f) * kGravity * 2;
  impl->rays = std::make_unique<WheelRays>(*world, *body);
  impl->vehicle = std::make_unique<btRaycastVehicle>(impl->tuning, chassis, impl->rays.get());
  impl->vehicle->setCoordinateSystem(0, 1, 2);

  const float halfTrack = trackWidth * 0.5f;
  const Vec3 defaults[kWheels] = {{-halfTrack, wheelHeight, frontAxle},
                                  {halfTrack, wheelHeight, frontAxle},
                                  {-halfTrack, wheelHeight, rearAxle},
                                  {halfTrack, wheelHeight, rearAxle}};
  const Transform& self = transform();
  if (mounts_.empty()) {
    // Measured once: later the models move with the springs.
    for (int i = 0; i < kWheels; ++i) {
      Vec3 mount = defaults[i];
      GameObject* model = static_cast<size_t>(i) < wheels.size() ? wheels[static_cast<size_t>(i)].get() : nullptr;
      // The model sits where the wheel rests: its spring mount is a rest length above it.
      if (model) mount = self.inverseTransformPoint(model->transform().position()) + Vec3(0, suspensionRestLength, 0);
      mounts_.push_back(mount);
    }
  }
  for (int i = 0; i < kWheels; ++i) {
    btWheelInfo& w =
        impl->vehicle->addWheel(bt(mounts_[static_cast<size_t>(i)]), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                suspensionRestLength, wheelRadius, impl->tuning, i < 2);
    w.m_rollInfluence = antiRoll;
  }
  Impl* raw = impl.release();
  impl_ = raw;
  // The world drops the wheels when the body leaves it (or the world ends).
  world->addAction(*body, raw->vehicle.get(), [this, raw] {
    if (impl_ == raw) impl_ = nullptr;
    delete raw;
  });
  chassis->forceActivationState(DISABLE_DEACTIVATION);
  return true;
}

void VehicleController::teardown() {
  if (!impl_) return;
  Impl* raw = std::exchange(impl_, nullptr);
  raw->world->removeAction(raw->vehicle.get());
  delete raw;
}

void VehicleController::onFixedUpdate() {
  const auto dt = static_cast<float>(GameTime::kFixedStep);
  if (parked_)
    lastInput_ = {};
  else if (external_)
    lastInput_ = *external_;
  else
    lastInput_ = rampedSteering(VehicleControls::read(), dt);
  if (!parked_) lastInput_ = VehicleControls::cruise(lastInput_, forwardSpeed());
  if (!impl_ && !build()) return;
  // The body may have been rebuilt (its colliders changed) or replaced.
  RigidBody* body = gameObject().getComponent<RigidBody>();
  if (!body || impl_->world->bulletBody(*body) != impl_->chassis) {
    teardown();
    if (!build()) return;
  }
  drive(lastInput_, dt);
}

VehicleInput VehicleController::rampedSteering(VehicleInput in, float dt) {
  // Keys and buttons are all or nothing: ease the share of the lock towards them, and back
  // to straight when they are let go.
  const float target = std::clamp(in.steer, -1.0f, 1.0f);
  const float step = steerRampTime > 0 ? dt / steerRampTime : 2.0f;
  playerSteer_ += std::clamp(target - playerSteer_, -step, step);
  in.steer = playerSteer_;
  return in;
}

void VehicleController::drive(const VehicleInput& in, float dt) {
  btRaycastVehicle& v = *impl_->vehicle;
  if (impl_->chassis->getActivationState() != DISABLE_DEACTIVATION)
    impl_->chassis->forceActivationState(DISABLE_DEACTIVATION);
  const float speed = forwardSpeed();
  const float kmh = speed * 3.6f;

  // Steering follows the input at a limited rate, within a limit that narrows with speed.
  const float target = std::clamp(in.steer, -1.0f, 1.0f) * steerLimitAt(kmh);
  const float stepDeg = steerRate * dt;
  steerAngle_ += std::clamp(target - steerAngle_, -stepDeg, stepDeg);
  v.setSteeringValue(glm::radians(steerAngle_), 0);
  v.setSteeringValue(glm::radians(steerAngle_), 1);

  float engine = 0;
  float brake = std::clamp(in.brake, 0.0f, 1.0f) * brakeForce;
  const float throttle = std::clamp(in.throttle, -1.0f, 1.0f);
  if (throttle > 0) {
    if (speed < -kStoppedSpeed)
      brake = std::max(brake, throttle * brakeForce);  // rolling back: brake first
    else
      engine = throttle * engineForce * taper(kmh, topSpeed);
  } else if (throttle < 0) {
    if (speed > kStoppedSpeed)
      brake = std::max(brake, -throttle * brakeForce);
    else
      engine = throttle * reverseForce * taper(-kmh, reverseTopSpeed);
  } else {
    brake = std::max(brake, rollingBrake);
  }
  if (in.brake > 0) engine = 0;  // Bullet ignores the brake of a wheel that drives: the brake wins
  if (parked_) {
    engine = 0;
    brake = brakeForce;
  }

  for (int i = 0; i < kWheels; ++i) {
    const bool front = i < 2;
    const bool driven = driveAxle == 2 || (driveAxle == 1) == front;
    float wheelEngine = driven ? engine : 0.0f;
    float wheelBrake = brake;
    if (!front && in.handbrake && !parked_) {
      wheelEngine = 0;
      wheelBrake = std::max(wheelBrake, handbrakeForce);
    }
    v.applyEngineForce(wheelEngine, i);
    v.setBrake(wheelEngine != 0 ? 0.0f : wheelBrake * dt, i);
  }
}

void VehicleController::onLateUpdate() {
  if (!impl_) return;
  btRaycastVehicle& v = *impl_->vehicle;
  const Quat chassis = transform().rotation();
  for (int i = 0; i < kWheels && static_cast<size_t>(i) < wheels.size(); ++i) {
    GameObject* model = wheels[static_cast<size_t>(i)].get();
    if (!model) continue;
    // Bullet's wheel-transform update clears the contact flag that the last step set;
    // keep it, so wheelsOnGround still answers after the models have moved.
    btWheelInfo& w = v.getWheelInfo(i);
    const bool contact = w.m_raycastInfo.m_isInContact;
    v.updateWheelTransform(i, false);
    w.m_raycastInfo.m_isInContact = contact;
    model->transform().setPosition(glmOf(w.m_worldTransform.getOrigin()));
    const Quat steer = glm::angleAxis(i < 2 ? glm::radians(steerAngle_) : 0.0f, Vec3(0, 1, 0));
    const Quat spin = glm::angleAxis(w.m_rotation, Vec3(1, 0, 0));
    model->transform().setRotation(chassis * steer * spin);
  }
}

}  // namespace engine
