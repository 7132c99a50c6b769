/*
 * Refreshes the driving display each frame from the route's active vehicle and current target. The
 * target feeds the hint, the distance, the way back to the road and the arrow at the screen edge.
 * The road guide runs before the distance is read, because both share the road point and the
 * onward path that it stores. Labels are written only when their content changes, and nothing is
 * updated while there is no route or vehicle.
 */
#include "game/hud/DrivingHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/nav/scene_nav.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/strings.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/mission/OnTrigerPlayScript.h"
#include "game/navigation/MapeLine1.h"
#include "game/stop_hold.h"
#include "game/world/road_search.h"

namespace {

// Adding 1 to i, rather than taking 1 from the size, keeps an empty path from wrapping round;
// fewer than two corners give 0.
float pathLength(const std::vector<engine::Vec3>& c) {
  float len = 0;
  for (size_t i = 0; i + 1 < c.size(); ++i) len += glm::length(c[i + 1] - c[i]);
  return len;
}

// A label still bound to a key is rewritten even if its text already matches, so that it stops
// following the key.
void setText(const engine::Ref<engine::ui::Text>& t, const std::string& text) {
  if (t && (t->text != text || !t->key.empty())) t->setText(text);
}

void setKey(const engine::Ref<engine::ui::Text>& t, const std::string& key, std::vector<std::string> args = {}) {
  if (t && (t->key != key || t->args != args)) t->setKey(key, std::move(args));
}

/// Shows or hides the panel a label sits on (its parent; the label itself when it has none).
void showPanelOf(const engine::Ref<engine::ui::Text>& label, bool shown) {
  if (!label) return;
  engine::GameObject& self = label->gameObject();
  engine::GameObject* panel = self.parent() ? self.parent() : &self;
  if (panel->activeSelf() != shown) panel->setActive(shown);
}

// The gap widens the boxes on both axes: with a gap of 4, a box ending at x = 10 still overlaps
// one starting at 13, but not one starting at 14.
bool overlap(const engine::ui::Rect& a, const engine::ui::Rect& b, float gap) {
  return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
         b.y < a.y + a.height + gap;
}

// The road works fail the level on the third knock.
constexpr int kKnocksAllowed = 3;

}  // namespace

std::string DrivingHud::hintFor(const std::string& tag, bool towardsDropOff) {
  return engine::ui::strings::textIn(engine::ui::strings::kFallback, hintKeyFor(tag, towardsDropOff));
}

// The order matters: exact tags win first, then any tag containing "Drop". An untagged target
// counts as a drop-off only on that leg; a tag not listed falls through to the general stop hint.
const char* DrivingHud::hintKeyFor(const std::string& tag, bool towardsDropOff) {
  if (tag == "Pump" || tag == "Pump1") return "hint.pump";
  if (tag == "SpeedCheckCamera") return "hint.speed_camera";
  if (tag == "SecurityCheckPoint" || tag == "SecurityCheck") return "hint.checkpoint";
  if (tag.find("Drop") != std::string::npos) return "hint.drop_off";
  if (tag.empty() && towardsDropOff) return "hint.drop_off";
  return "hint.stop";
}

// Without a route the flag is left unwritten, so the caller must give it a value first. It turns
// true once pick1 is clear and at least one drop is set.
engine::GameObject* DrivingHud::objective(bool* towardsDropOff) const {
  MapeLine1* route = MapeLine1::instance.get();
  if (!route) return nullptr;
  *towardsDropOff = !route->pick1 && (route->Drop1 || route->Drop2);
  // Followed whether or not it is shown, as the route line follows it: the security check
  // sends the route on to the drop-off characters' point, which nothing shows.
  return route->currentTarget();
}

const std::string& DrivingHud::tagOf(engine::GameObject& target) {
  // The collider search runs only when the target changes, so a tag altered on the same target is
  // not noticed until then.
  if (&target == taggedTarget_) return tag_;
  taggedTarget_ = &target;
  tag_.clear();
  for (auto* box : target.getComponentsInChildren<engine::BoxCollider>()) {
    const std::string& t = box->gameObject().tag();
    if (box->isTrigger && !t.empty() && t != "Untagged") {
      tag_ = t;
      break;
    }
  }
  return tag_;
}

// Off the road, the distance is the straight way back plus the onward path: 30 m back and 120 m
// onward read 150. On the road it is the route's own path length. Where a path is not complete, a
// straight line stands in for it.
float DrivingHud::distanceTo(engine::GameObject& vehicle, engine::GameObject& goal) const {
  const engine::Vec3 from = vehicle.transform().position(), to = goal.transform().position();
  if (roadPoint_) {
    const float back = glm::length(*roadPoint_ - from);
    return back + (onward_.complete() ? pathLength(onward_.corners) : glm::length(to - *roadPoint_));
  }
  const MapeLine1* route = MapeLine1::instance.get();
  if (route && route->lastPath().complete()) return pathLength(route->lastPath().corners);
  return glm::length(to - from);
}

void DrivingHud::updateGuide(engine::GameObject& vehicle, engine::GameObject* goal, float dt) {
  engine::NavMesh& mesh = engine::SceneNav::of(runtime()).mesh();
  const engine::Vec3 at = vehicle.transform().position();
  sinceSearch_ += dt;
  if (road::onRoad(mesh, at)) {
    roadPoint_.reset();
    // A huge elapsed time makes the search run on the first frame off the road instead of after a
    // full interval.
    sinceSearch_ = 1e9f;
  } else if (sinceSearch_ >= searchInterval) {
    sinceSearch_ = 0;
    roadPoint_ = road::nearestPoint(mesh, at, 80);
    // Emptied before the search, so an earlier route does not linger when no road point or goal is
    // found.
    onward_.clear();
    if (roadPoint_ && goal) mesh.findPath(*roadPoint_, goal->transform().position(), engine::kAllNavAreas, onward_);
  }
  if (roadMarker) roadMarker->setActive(roadPoint_.has_value());
  if (roadPoint_ && roadMarker) roadMarker->transform().setPosition(*roadPoint_);
  if (!roadLine) return;
  std::vector<engine::Vec3> line;
  if (roadPoint_) {
    const engine::Vec3 lift(0, 0.25f, 0);
    // The first point takes the road point's height, so the leg back to the road is drawn level,
    // lifted 0.25 above it.
    line.push_back(engine::Vec3(at.x, roadPoint_->y, at.z) + lift);
    line.push_back(*roadPoint_ + lift);
    // Corner 0 is the path's start, the road point already added above.
    for (size_t i = 1; i < onward_.corners.size(); ++i) line.push_back(onward_.corners[i] + lift);
  }
  // On the road the list is empty, which wipes the line drawn earlier.
  roadLine->setPositions(std::move(line));
}

void DrivingHud::updateArrow(engine::GameObject* goal) {
  engine::GameObject* arrow = edgeArrow.get();
  if (!arrow) return;
  engine::GameObject* eye = viewCamera.get();
  auto* camera = eye ? eye->getComponent<engine::render::Camera>() : nullptr;
  if (!goal || !camera || !eye->activeInHierarchy()) {
    arrow->setActive(false);
    return;
  }
  const engine::input::Input* in = engine::input::Input::find();
  // With no input or a zero height the aspect falls back to 16:9, which also avoids a division by
  // zero.
  const float aspect = in && in->screenHeight() > 0
                           ? static_cast<float>(in->screenWidth()) / static_cast<float>(in->screenHeight())
                           : 16.0f / 9.0f;
  const engine::Vec4 clip =
      camera->projectionMatrix(aspect) * camera->viewMatrix() * engine::Vec4(goal->transform().position(), 1);
  engine::Vec2 ndc(clip.x, clip.y);
  if (std::abs(clip.w) > 1e-4f) ndc /= std::abs(clip.w);
  const bool behind = clip.w <= 0;
  // The limits sit inside the screen's edge at 1, so a goal at x = 0.95 still gets the arrow
  // although it is just in view.
  const bool onScreen = !behind && std::abs(ndc.x) < 0.92f && std::abs(ndc.y) < 0.85f;
  arrow->setActive(!onScreen);
  if (onScreen) return;
  placeArrow(behind ? engine::Vec2(-ndc.x, -std::abs(ndc.y) - 1) : ndc);
}

void DrivingHud::placeArrow(engine::Vec2 direction) {
  engine::GameObject* arrow = edgeArrow.get();
  auto* rect = arrow ? arrow->getComponent<engine::ui::RectLayout>() : nullptr;
  if (!rect) return;
  // A direction too short to normalize points straight down.
  const engine::Vec2 unit = glm::length(direction) < 1e-4f ? engine::Vec2(0, -1) : glm::normalize(direction);
  setText(edgeArrowText, std::abs(unit.x) > std::abs(unit.y) ? (unit.x > 0 ? ">" : "<") : (unit.y > 0 ? "^" : "v"));
  // Out to the ellipse of the arrow's reach: there, or the nearest spot clear of the shown
  // panels, a little further in or round the edge either way in small steps.
  const auto onEllipse = [&](float angle, float shrink) {
    const engine::Vec2 u(std::cos(angle), std::sin(angle));
    // Distance from the centre to the ellipse along u: at angle 0 it is arrowReach.x, at a quarter
    // turn arrowReach.y.
    const float reach =
        1 / std::sqrt(u.x * u.x / (arrowReach.x * arrowReach.x) + u.y * u.y / (arrowReach.y * arrowReach.y));
    return u * reach * shrink;
  };
  const float ideal = std::atan2(unit.y, unit.x);
  // Set before the search, so the arrow keeps this spot if there is no canvas or parent, or if no
  // candidate is clear.
  rect->anchoredPosition = onEllipse(ideal, 1);
  const engine::input::Input* in = engine::input::Input::find();
  const engine::Vec2 screen = in ? engine::Vec2(in->screenWidth(), in->screenHeight()) : engine::Vec2(1280, 720);
  const engine::ui::Canvas* canvas = engine::ui::rootCanvasOf(*arrow);
  if (!canvas || !arrow->parent()) return;
  const float scale = canvas->scaleFor(screen);
  std::vector<engine::ui::Rect> panels;
  for (const auto& group : keepClearOf) {
    engine::GameObject* g = group.get();
    if (!g || !g->activeInHierarchy()) continue;
    // Direct children only, and never the arrow itself, which would otherwise block its own place.
    for (engine::GameObject* panel : g->children())
      if (panel != arrow && panel->activeSelf() && panel->getComponent<engine::ui::RectLayout>())
        panels.push_back(engine::ui::screenRect(*panel, screen));
  }
  const engine::Vec2 centre = engine::ui::screenRect(*arrow->parent(), screen).center();
  // Panels are compared in screen pixels while the arrow's position and size are in canvas units,
  // hence the scale on both.
  const engine::Vec2 size = rect->sizeDelta * scale;
  const auto clear = [&](engine::Vec2 at) {
    const engine::ui::Rect box{centre.x + at.x * scale - size.x / 2, centre.y + at.y * scale - size.y / 2, size.x,
                               size.y};
    return std::none_of(panels.begin(), panels.end(),
                        [&](const engine::ui::Rect& p) { return overlap(box, p, 4 * scale); });
  };
  // Nearest in direction first: in towards the centre before far round the edge.
  constexpr float kStep = 0.07f;  // radians, about 4 degrees
  // k runs to 45, and 45 * 0.07 = 3.15 radians on either side covers the whole turn. Each angle
  // tries the full reach, then 0.8 and 0.6 of it, before the search moves further round.
  for (int k = 0; k * kStep <= 3.2f; ++k)
    for (float side : {1.0f, -1.0f}) {
      for (float shrink : {1.0f, 0.8f, 0.6f}) {
        const engine::Vec2 at = onEllipse(ideal + side * static_cast<float>(k) * kStep, shrink);
        if (clear(at)) {
          rect->anchoredPosition = at;
          return;
        }
      }
      // At k = 0 both sides are the same angle, so the second is skipped.
      if (k == 0) break;
    }
}

void DrivingHud::onUpdate() {
  MapeLine1* route = MapeLine1::instance.get();
  engine::GameObject* vehicle = route ? route->active_Bus.get() : nullptr;
  if (!vehicle) return;
  const float dt = runtime().time().deltaTime();
  if (auto* wheels = vehicle->getComponent<engine::VehicleController>()) {
    setKey(speedText, "hud.speed", {std::to_string(static_cast<int>(std::lround(wheels->speedKmh())))});
  }
  // A stop's scene has the bottom of the screen for its captions: the speedometer steps aside.
  showPanelOf(speedText, !heldByStop(*vehicle));
  // While a stop's own camera holds the view, its scene and caption have the screen: the
  // hint and the distance come back with the driving view.
  const engine::GameObject* eye = viewCamera.get();
  // With no view camera assigned, the driving view is taken to be on, so the hint panel stays up.
  const bool drivingView = !eye || eye->activeInHierarchy();
  showPanelOf(hintText, drivingView);
  bool towardsDropOff = false;
  engine::GameObject* goal = objective(&towardsDropOff);
  // Must come before distanceTo, which reads the road point and onward path set here.
  updateGuide(*vehicle, goal, dt);
  if (goal) {
    setKey(distanceText, "hud.distance", {std::to_string(static_cast<int>(std::lround(distanceTo(*vehicle, *goal))))});
    setKey(hintText, hintKeyFor(tagOf(*goal), towardsDropOff));
  } else {
    // Only the distance is blanked; the hint keeps its last text until there is a goal again.
    setText(distanceText, "");
  }
  updateArrow(goal);
  if (auto* script = vehicle->getComponent<OnTrigerPlayScript>()) {
    // Clamped so that the label never reads beyond "3 of 3": a Counter of 5 shows 3, and zero or
    // less blanks it.
    const int knocks = std::clamp(script->Counter, 0, kKnocksAllowed);
    if (knocks > 0)
      setKey(knockText, "hud.knock_count", {std::to_string(knocks), std::to_string(kKnocksAllowed)});
    else
      setText(knockText, "");
  }
}
