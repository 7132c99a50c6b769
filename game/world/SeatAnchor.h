#pragma once
/// Puts a figure on a seat of whichever vehicle the player drives: when it starts (a
/// seated passenger shown as a boarding walker reaches the door), it hangs itself under
/// the first active vehicle of `vehicles` at the local `seat` position, facing forward.
/// Every vehicle has its seats at the same local places, so one figure fits all four.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class SeatAnchor : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> vehicles;
  engine::Vec3 seat{0, 0, 0};

 protected:
  void onStart() override;
};
