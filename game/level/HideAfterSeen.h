#pragma once
/// Hides its own object once it has been in sight for `time` seconds of game time: the
/// seconds an advert break's overlay or a full-screen advert covers the screen do not
/// count (the level's objective panel came up under the start-of-level break and had timed
/// out by the time the player could read it). Each showing starts the count afresh.
#include "engine/core/component.h"

class HideAfterSeen : public engine::Component {
 public:
  float time = 7;

  /// Seconds in sight so far in this showing (tests).
  double seenSeconds() const { return seen_; }

 protected:
  void onEnable() override { seen_ = 0; }
  void onUpdate() override;

 private:
  double seen_ = 0;
};
