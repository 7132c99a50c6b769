/*
 * Each late update projects the boards through the screen camera, picks the nearest readable one
 * in sight and fits the label over it. Projection works in pixels, and the canvas scale turns the
 * result into canvas units for the label's rectangle and text. The choice is made afresh each
 * frame, with nothing remembered between frames.
 */
#include "game/world/WorldLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"

namespace {
constexpr float kNearest = 0.3f;  // nearer than this the board fills the view: not read

// The fixed size stands in until the input reports a real one, which also keeps the aspect ratio
// from dividing by zero.
engine::Vec2 screenSize() {
  const engine::input::Input* in = engine::input::Input::find();
  if (in && in->screenWidth() > 0 && in->screenHeight() > 0)
    return {static_cast<float>(in->screenWidth()), static_cast<float>(in->screenHeight())};
  return {1280, 720};
}

// The w limit is checked before the division, so points behind the camera or almost at it never
// reach it. On a 1280 wide screen an x of 0.5 after the division lands at 960. The returned z is
// w, not a depth buffer value.
std::optional<engine::Vec3> toScreen(const engine::Mat4& viewProjection, engine::Vec3 p, engine::Vec2 screen) {
  const engine::Vec4 clip = viewProjection * engine::Vec4(p, 1);
  if (clip.w < kNearest) return std::nullopt;
  const engine::Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
  return engine::Vec3((ndc.x + 1) * 0.5f * screen.x, (ndc.y + 1) * 0.5f * screen.y, clip.w);
}
}  // namespace

std::optional<WorldLabel::OnScreen> WorldLabel::project(const engine::Mat4& viewProjection, engine::Vec3 eye,
                                                        const engine::GameObject& board, engine::Vec2 boardSize,
                                                        engine::Vec2 screen) {
  const engine::Transform& t = board.transform();
  const engine::Vec3 at = t.position();
  if (glm::dot(eye - at, t.forward()) <= 0) return std::nullopt;  // seen from behind
  const auto centre = toScreen(viewProjection, at, screen);
  const auto side = toScreen(viewProjection, at + t.right() * (boardSize.x * 0.5f), screen);
  const auto top = toScreen(viewProjection, at + t.up() * (boardSize.y * 0.5f), screen);
  if (!centre || !side || !top) return std::nullopt;
  const engine::Vec2 c(centre->x, centre->y);
  // Only the middle has to be on the screen; a board may hang over the edge.
  if (c.x < 0 || c.y < 0 || c.x > screen.x || c.y > screen.y) return std::nullopt;
  // Twice the half extents as they show (a board seen at a slant shows narrower).
  const engine::Vec2 size(2 * glm::length(engine::Vec2(side->x, side->y) - c),
                          2 * glm::length(engine::Vec2(top->x, top->y) - c));
  return OnScreen{c, size, glm::length(eye - at)};
}

// Without a physics world nothing can block the view, so the board counts as seen.
bool WorldLabel::inSight(engine::Vec3 eye, const engine::GameObject& board, float distance) const {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::find();
  if (!physics) return true;
  const engine::Vec3 to = board.transform().position() - eye;
  // The board itself may stand on a post with a collider: stop a little short of it.
  return !physics->raycast(eye, to, std::max(0.0f, distance - 0.5f));
}

void WorldLabel::onLateUpdate() {
  engine::GameObject* shown = label.get();
  if (!shown) return;
  auto* rect = shown->getComponent<engine::ui::RectLayout>();
  auto* text = shown->getComponent<engine::ui::Text>();
  const engine::ui::Canvas* canvas = engine::ui::rootCanvasOf(*shown);
  const engine::render::Camera* camera = engine::render::Camera::screenCamera(runtime());
  std::optional<OnScreen> best;
  if (rect && text && canvas && camera) {
    const engine::Vec2 screen = screenSize();
    const engine::Mat4 viewProjection = camera->projectionMatrix(screen.x / screen.y) * camera->viewMatrix();
    const engine::Vec3 eye = camera->transform().position();
    const float scale = canvas->scaleFor(screen);
    for (const auto& board : boards) {
      if (!board || !board->activeInHierarchy()) continue;
      const auto seen = project(viewProjection, eye, *board, boardSize, screen);
      // The ray is the last test, cast only for a board that is nearer than the best so far and
      // large enough to read.
      if (!seen || seen->distance > maxDistance || (best && best->distance <= seen->distance)) continue;
      // A board 30 pixels high at scale 2 is 15 units, and a textFill of 0.8 gives 12, above the
      // default minimum of 9.
      if (seen->size.y / scale * textFill < minFontSize || !inSight(eye, *board, seen->distance)) continue;
      best = seen;
    }
    if (best) {
      const engine::ui::Rect area = canvas->canvasRect(screen);
      rect->anchorMin = rect->anchorMax = {0, 0};
      rect->pivot = {0.5f, 0.5f};
      // With both anchors at zero and the pivot in the middle, this is the board's centre measured
      // from the canvas area's corner.
      rect->anchoredPosition = best->centre / scale - engine::Vec2(area.x, area.y);
      rect->sizeDelta = best->size / scale;
      text->fontSize = std::max(1, static_cast<int>(std::lround(rect->sizeDelta.y * textFill)));
    }
  }
  // A missing component or camera leaves best empty, so the label hides then too; setActive is
  // called only on a change.
  if (shown->activeSelf() != best.has_value()) shown->setActive(best.has_value());
}
