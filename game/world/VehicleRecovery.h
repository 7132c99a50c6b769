#pragma once
/// Keeps the player's vehicle in the game. A vehicle that falls below the ground or gets
/// past the town's edge (outside every "Water" volume: the river fails the level as the
/// mission says) is put back on the road at once. The reset (key R, or the reset button of
/// the driving canvas) puts the vehicle, stopped, on the nearest drivable road point, facing
/// the current objective when it is close with road straight to it, else the way the route
/// leaves towards it, never inside a tagged trigger volume (entering
/// one again would replay its scene); while a stop's scene holds the vehicle, or once the
/// level has ended, it does nothing. A reset is not a fail: it pays nothing and the
/// countdown runs on. When the player has pressed the pedals for a few seconds without
/// getting anywhere, the reset button pulses to suggest itself.
#include <optional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class NavMesh;
}

class VehicleRecovery : public engine::Component {
 public:
  /// The driving canvas's reset button (its image pulses while the vehicle is stuck).
  engine::Ref<engine::GameObject> resetButton;
  /// Half the width of the town square: past this (or below `fallDepth`) is off the world.
  float townHalf = 268;
  float fallDepth = -3;
  /// m above the road point the vehicle is put at (its springs settle it).
  float placeHeight = 1.0f;
  /// Seconds of pedal with less than `stuckDistance` m of progress before the button pulses.
  float stuckSeconds = 3;
  float stuckDistance = 1.5f;
  /// How far from the vehicle a road point is looked for, m.
  float searchRadius = 120;

  /// The reset of the key and the button; false when it did nothing (held by a stop, the
  /// level over, no road found).
  bool resetVehicle();
  /// Whether the reset button is pulsing now.
  bool stuck() const { return stuck_; }
  /// How many times the vehicle was put back (by the player or for leaving the world).
  int resets() const { return resets_; }

  /// Where a reset would put a vehicle at `from`: a road point and the yaw (degrees) along
  /// the route; nothing when no road point is within reach.
  struct Placement {
    engine::Vec3 position;
    float yaw;
  };
  std::optional<Placement> placementFor(engine::Vec3 from, float currentYaw) const;
  /// The heading (degrees, 0 along +z) a vehicle put back at `from` faces: the goal itself
  /// when it is close with road straight to it, else the way the route leaves towards it
  /// (round a block too); `otherwise` when there is no route.
  static float headingTowards(const engine::NavMesh& mesh, engine::Vec3 from, engine::Vec3 goal, float otherwise);

 protected:
  void onUpdate() override;

 private:
  engine::GameObject* vehicle() const;
  bool held(engine::GameObject& vehicle) const;
  bool offTheWorld(engine::GameObject& vehicle) const;
  bool inTaggedVolume(engine::Vec3 point, float margin) const;
  /// Whether another body (a traffic car standing in its lane, a crate) lies within `reach`
  /// of `point` on the ground: a vehicle put there would sit on it.
  bool nearABody(engine::Vec3 point, float reach, const engine::GameObject* self) const;
  bool inWater(engine::Vec3 point) const;
  void place(engine::GameObject& vehicle, const Placement& at);
  void watchProgress(engine::GameObject& vehicle, float dt);
  void pulse(float dt);

  bool stuck_ = false;
  int resets_ = 0;
  double stuckFor_ = 0;
  engine::Vec3 anchor_{0, 0, 0};
  bool anchored_ = false;
  float pulsePhase_ = 0;
  std::optional<engine::Color> buttonColor_;
};
