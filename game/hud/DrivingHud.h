#pragma once
/// What the HUD tells the driver while driving, beside the route line:
///   - the speed in km/h;
///   - the distance to the current objective along the road, in metres;
///   - a hint naming the objective ("Drive to the stop", "Pull into the pump", "Stop at
///     the speed camera", "Wait at the checkpoint", "Drive to the drop-off"), from the tag
///     of the objective's volume, and following the route's target even when nothing shows
///     it; the hint's panel gives way while a stop's own camera holds the view;
///   - an arrow at the screen's edge towards the objective when it is off screen, moved
///     round the edge as far as it takes to sit clear of every other panel;
///   - off the drivable road: a marker on the nearest road point and a line to it, then on
///     along the road to the objective (the route line itself stays empty there);
///   - beside the road works' count, "Knock 1 of 3" and "Knock 2 of 3".
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/text.h"

class DrivingHud : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> speedText;
  engine::Ref<engine::ui::Text> distanceText;
  engine::Ref<engine::ui::Text> hintText;
  engine::Ref<engine::ui::Text> knockText;
  /// The edge arrow: its rectangle is moved to the screen's edge, its text is the arrow.
  engine::Ref<engine::GameObject> edgeArrow;
  engine::Ref<engine::ui::Text> edgeArrowText;
  /// The camera the arrow's "on screen" is judged by (the driving camera).
  engine::Ref<engine::GameObject> viewCamera;
  /// The way back to the road: a marker on the road point and a line to it.
  engine::Ref<engine::GameObject> roadMarker;
  engine::Ref<engine::render::LineRenderer> roadLine;
  /// Canvas units from the centre to where the edge arrow sits (half width, half height).
  engine::Vec2 arrowReach{560, 280};
  /// The groups (canvases) whose shown panels the edge arrow keeps clear of.
  std::vector<engine::Ref<engine::GameObject>> keepClearOf;
  /// Seconds between searches for the nearest road point while off it.
  float searchInterval = 0.25f;

  /// The hint for an objective whose volume carries `tag` ("" when it has none; then
  /// `towardsDropOff` says whether the route is on its way to the drop-off).
  static std::string hintFor(const std::string& tag, bool towardsDropOff);
  /// The string-table key of that hint.
  static const char* hintKeyFor(const std::string& tag, bool towardsDropOff);
  /// The current texts, for tests.
  bool offRoad() const { return roadPoint_.has_value(); }
  /// Puts the edge arrow at the screen's edge towards `direction` (screen axes, y up), or
  /// the nearest place round the edge that is clear of the other panels; its glyph points
  /// along `direction`.
  void placeArrow(engine::Vec2 direction);

 protected:
  void onUpdate() override;

 private:
  engine::GameObject* objective(bool* towardsDropOff) const;
  const std::string& tagOf(engine::GameObject& target);
  void updateGuide(engine::GameObject& vehicle, engine::GameObject* goal, float dt);
  void updateArrow(engine::GameObject* goal);
  float distanceTo(engine::GameObject& vehicle, engine::GameObject& goal) const;

  engine::GameObject* taggedTarget_ = nullptr;
  std::string tag_;
  std::optional<engine::Vec3> roadPoint_;
  engine::NavPath onward_;
  float sinceSearch_ = 1e9f;
};
