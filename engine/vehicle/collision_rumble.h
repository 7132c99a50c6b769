#pragma once
/// On the player's vehicle: a knock against anything (a wall, a kerb stone, a crate) shakes
/// the game controller, harder the faster the vehicle went. Bots' drives shake nothing.
#include "engine/core/component.h"

namespace engine {

class CollisionRumble : public Component {
 public:
  float minStrength = 0.3f;  ///< at a crawl
  float fullSpeed = 12;      ///< m/s at which the knock shakes fully
  float seconds = 0.25f;

  /// The shake a knock at `speed` m/s gives, 0..1.
  float strengthAt(float speed) const;

 protected:
  void onContactBegin(GameObject& other) override;
};

}  // namespace engine
