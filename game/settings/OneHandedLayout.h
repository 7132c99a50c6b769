#pragma once
/// The one-handed layout of the on-screen driving controls: with the preference on "Left" the
/// pedals move over the arrow buttons on the left edge, with "Right" the arrows move over the
/// pedals on the right edge; "Off" keeps the scene's two-thumb layout. Follows the preference
/// as it changes.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

class OneHandedLayout : public engine::Component {
 public:
  engine::Ref<engine::GameObject> leftGroup;   ///< the controls of the left thumb (the arrows)
  engine::Ref<engine::GameObject> rightGroup;  ///< those of the right thumb (the pedals)
  float gap = 20;                              ///< canvas units between the stacked groups

 protected:
  void onStart() override;
  void onUpdate() override { apply(false); }

 private:
  struct Placement {
    engine::Vec2 anchorMin{0}, anchorMax{0}, pivot{0}, position{0}, size{0};
  };
  void apply(bool force);
  Placement authoredLeft_, authoredRight_;
  bool started_ = false;
  int applied_ = -1;
};
