#pragma once
/// The town's people in the gameplay scene: runs the pedestrian simulation on the town's
/// pavements and shows each person as a townsperson walking with the stop passengers'
/// animation. Once the level has started it closes every walkway near a trigger volume
/// (the level's stops and their walkers' routes, the pump, the checkpoint, guard volumes),
/// near every bus shelter and past the road works, so nobody walks into a stop's scene;
/// then it keeps as many people about the player as the quality level asks for (none at
/// the lowest two), placed and taken away out of the player's sight. People on a crossing
/// are obstacles the traffic stops for; the player's vehicle and the cars are what people
/// step back from, wait for and jump clear of. When the player's vehicle comes so close
/// that someone has to be pushed aside, that is a near miss: counted and shown, never a fail.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/traffic/pedestrian_sim.h"

namespace engine {
class GameObject;
}

class PedestrianSystem : public engine::Component {
 public:
  static engine::Ref<PedestrianSystem> instance;

  /// Seed of the people's own generator (the level number is mixed in).
  int seed = 29;

  /// People wanted at each quality level (0 Very Low .. 5 Ultra).
  static int peopleForQuality(int level);
  /// How many times the player's vehicle came so close that someone had to be pushed aside.
  int nearMisses() const { return sim_ ? sim_->nearMisses() : 0; }
  /// The simulation, once the level has started (null before).
  const traffic::PedestrianSim* sim() const { return sim_.get(); }
  /// The vehicles people keep clear of this frame: the player's first, then the cars.
  std::vector<traffic::Vehicle> vehicles();
  /// The scene object showing person `id` (null when none).
  engine::GameObject* figureOf(int id) const;

 protected:
  void onCreate() override;
  void onUpdate() override;
  void onDestroy() override;

 private:
  bool begin();
  void closeProtectedWalkways();
  int closeCrossingsAt(engine::Vec2 shelter);
  void showPeople();

  std::unique_ptr<traffic::PedestrianSim> sim_;
  struct Shown {
    engine::GameObject* object = nullptr;
    int look = 0;
    bool walking = false;
    bool animated = true;
  };
  std::map<int, Shown> shown_;                             // person id -> its figure
  std::map<int, std::vector<engine::GameObject*>> spare_;  // look -> hidden figures
  engine::GameObject* root_ = nullptr;
  int frames_ = 0;
  bool hadPlayer_ = false;
  engine::Vec2 lastPlayer_{0, 0};
  engine::Vec2 viewer_{0, 0};  // where the player looks from, as of the last placing
};
