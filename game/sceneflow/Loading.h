#pragma once
/// A bar that fills on game time (`speed` per second) and, once full, loads
/// "KV_MainMenu" at once, a single time. Needs an image on its own object.
#include "engine/core/component.h"

namespace engine::ui {
class Image;
class RectLayout;
}  // namespace engine::ui

class Loading : public engine::Component {
 public:
  /// Fill per second of game time; the default fills the bar in 10 s.
  float speed = 0.1f;

  /// The scene change has been requested.
  bool requested() const { return nextScene; }

 protected:
  void onStart() override;
  void onUpdate() override;

 private:
  engine::ui::RectLayout* rectComponent = nullptr;
  engine::ui::Image* imageComp = nullptr;
  bool nextScene = false;
};
