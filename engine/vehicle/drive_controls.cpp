// The on-screen driving controls. They hand their state to VehicleControls each frame;
// the vehicle reads it at its next physics step.
#include "engine/vehicle/drive_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"

namespace engine {

namespace {
bool pressed(const Component& c) {
  const auto* s = c.gameObject().getComponent<ui::Selectable>();
  return s && s->isActiveAndEnabled() && s->isPressed();
}
}  // namespace

void DriveControlButton::onUpdate() {
  VehicleControls::setHeld(control, pressed(*this));
  light(VehicleControls::engaged(control));
}

void DriveControlButton::onDisable() {
  VehicleControls::setHeld(control, false);
  light(false);
}

// Lit: the button's own colour, nearly opaque and a little brighter than at rest.
void DriveControlButton::light(bool on) {
  auto* image = gameObject().getComponent<ui::Image>();
  if (!image) return;
  if (!restColour_) restColour_ = image->color;
  const Color rest = *restColour_;
  image->color = on ? Color{std::min(1.0f, rest.r * 1.25f + 0.1f), std::min(1.0f, rest.g * 1.25f + 0.1f),
                            std::min(1.0f, rest.b * 1.25f + 0.1f), std::max(rest.a, 0.9f)}
                    : rest;
}

void SteeringWheelControl::onUpdate() {
  const input::Input* in = input::Input::find();
  const bool down = pressed(*this) && in;
  float turn = VehicleControls::wheel();
  if (down && !dragging_) {
    // The finger that just went down on the wheel: the first press of this frame.
    for (const input::PointerEvent& e : in->pointerEvents()) {
      if (e.phase != input::PointerPhase::Down) continue;
      dragging_ = true;
      pointer_ = e.id;
      downX_ = e.position.x;
      downTurn_ = turn;
      break;
    }
  }
  if (!down) dragging_ = false;
  Vec2 at;
  if (dragging_ && !in->pointerHeld(pointer_, &at)) dragging_ = false;
  if (dragging_) {
    turn = downTurn_ + (at.x - downX_) / std::max(1.0f, dragPixels);
  } else {
    const float back = returnRate * runtime().time().deltaTime();
    turn = turn > 0 ? std::max(0.0f, turn - back) : std::min(0.0f, turn + back);
  }
  VehicleControls::setWheel(turn);
  // Screen z points at the player: turning right is clockwise, a negative angle about z.
  transform().setLocalEulerAngles({0, 0, -VehicleControls::wheel() * maxAngle});
}

void SteeringWheelControl::onDisable() {
  dragging_ = false;
  VehicleControls::setWheel(0);
}

void ControlSchemeView::apply() {
  const int scheme = VehicleControls::scheme();
  if (scheme == shown_) return;
  shown_ = scheme;
  const std::vector<Ref<GameObject>>* lists[] = {&arrowControls, &tiltControls, &wheelControls, &joystickControls};
  const auto& current = *lists[scheme];
  auto inCurrent = [&](const GameObject* o) {
    return std::any_of(current.begin(), current.end(), [&](const Ref<GameObject>& r) { return r.get() == o; });
  };
  for (int i = 0; i < 4; ++i)
    for (const Ref<GameObject>& r : *lists[i])
      if (GameObject* o = r.get()) o->setActive(i == scheme || inCurrent(o));
}

}  // namespace engine
