#pragma once
/// The town's traffic in the gameplay scene: runs the traffic simulation on the town's
/// lanes and shows its cars. Once the level has started it closes every lane that runs
/// through a trigger volume (the level's stops, the pump, the checkpoint, guard volumes)
/// or past the road works, so cars never enter one and never stand in a stop; then it
/// keeps as many cars about the player as the quality level asks for (none at the
/// lowest two), placed and taken away out of the player's sight. The player's vehicle is
/// an obstacle every car keeps its distance to and gives way to at junctions. Touching a
/// car is a knock: counted and shown, never a fail.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"
#include "game/traffic/traffic_sim.h"

namespace engine {
class GameObject;
}

class TrafficSystem : public engine::Component {
 public:
  static engine::Ref<TrafficSystem> instance;

  /// Seed of the traffic's own generator (the level number is mixed in).
  int seed = 23;
  /// The warning shown for a moment after a knock, and its text.
  engine::Ref<engine::GameObject> knockWarning;
  engine::Ref<engine::ui::Text> knockText;

  /// Cars wanted at each quality level (0 Very Low .. 5 Ultra).
  static int carsForQuality(int level);
  /// How many times the player's vehicle has knocked into a car this level.
  int knocks() const { return knocks_; }
  /// The simulation, once the level has started (null before).
  const traffic::TrafficSim* sim() const { return sim_.get(); }
  /// Obstacles from outside the traffic this frame (people crossing), set by their owner.
  void setCrossing(std::vector<traffic::Obstacle> crossing) { crossing_ = std::move(crossing); }

  /// Called by a car's body when the player's vehicle touches it.
  void knockedBy(const engine::GameObject& car);
  /// Shows the string-table text `key` in the knock warning for a moment (a pedestrian's near
  /// miss too), its slots filled by `args`.
  void warn(const std::string& key, std::vector<std::string> args = {});
  /// Where the player looks from now: what is placed or taken away must be out of it.
  traffic::View view() const;
  /// The view as of the traffic's last placing (a few frames ago at most).
  const traffic::View& lastView() const { return lastView_; }
  /// The player's vehicle as an obstacle on the ground (none before the level has it).
  static std::vector<traffic::Obstacle> playerObstacles();

 protected:
  void onCreate() override;
  void onUpdate() override;
  void onDestroy() override;

 private:
  bool begin();
  void closeProtectedLanes();
  void showCars();

  std::unique_ptr<traffic::TrafficSim> sim_;
  std::vector<traffic::CarTraits> kinds_;
  struct Shown {
    engine::GameObject* object = nullptr;
    int model = 0;
  };
  std::map<int, Shown> shown_;                             // car id -> its object
  std::map<int, std::vector<engine::GameObject*>> spare_;  // model -> hidden objects
  std::vector<traffic::Obstacle> crossing_;
  traffic::View lastView_;
  engine::GameObject* root_ = nullptr;
  int frames_ = 0;
  int knocks_ = 0;
  double lastKnock_ = -10;                       // when a knock was last counted
  double lastTouch_ = -10;                       // when the player's vehicle last touched a car, and which
  const engine::GameObject* lastCar_ = nullptr;  // compared, never followed
  double warningUntil_ = -1;
};

/// On each traffic car: reports the player's vehicle touching it.
class TrafficCarBody : public engine::Component {
 protected:
  void onContactBegin(engine::GameObject& other) override;
};
