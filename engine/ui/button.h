#pragma once
/// Button component: a pointer that goes down and comes up on it clicks it, which raises
/// `onClick`. A button that is not interactable (or hidden) gives no click.
#include "engine/core/scene_event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Button : public Selectable {
 public:
  SceneEvent onClick;

  /// Raise onClick as a pointer click would; false (nothing raised) when the button is
  /// not interactable or not active and enabled.
  bool click();
  /// Clicks so far (for tools and tests that watch a screen).
  int clickCount() const { return clicks_; }

 private:
  int clicks_ = 0;
};

}  // namespace engine::ui
