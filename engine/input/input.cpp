/*
 * Turns fed events into a per-frame picture of keys, mouse, touches and pads. The feeding calls
 * mostly just append to a queue; pollInput pumps the sources, shows the queue to the taps, clears
 * the one-frame state and then applies the events in order. Held state carries over between polls,
 * while presses, releases, pointer events, drag and scroll last until the next one. Screen size,
 * acceleration and rumble requests bypass the queue and take effect at once.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"

namespace engine::input {

void Input::keyDown(Key key) { pending_.push_back({Kind::KeyDown, static_cast<int>(key)}); }
void Input::keyUp(Key key) { pending_.push_back({Kind::KeyUp, static_cast<int>(key)}); }
void Input::mouseButtonDown(MouseButton b, Vec2 p) { pending_.push_back({Kind::ButtonDown, static_cast<int>(b), p}); }
void Input::mouseButtonUp(MouseButton b, Vec2 p) { pending_.push_back({Kind::ButtonUp, static_cast<int>(b), p}); }
void Input::mouseMove(Vec2 p) { pending_.push_back({Kind::MouseMove, 0, p}); }
void Input::touchDown(int id, Vec2 p) {
  // Id 0 is the mouse's pointer, so a touch using it would be mixed up with the left button.
  if (id > kMousePointer) pending_.push_back({Kind::TouchDown, id, p});
}
void Input::touchMove(int id, Vec2 p) {
  if (id > kMousePointer) pending_.push_back({Kind::TouchMove, id, p});
}
void Input::touchUp(int id, Vec2 p) {
  if (id > kMousePointer) pending_.push_back({Kind::TouchUp, id, p});
}
void Input::scroll(float notches) { pending_.push_back({Kind::Scroll, 0, {}, notches}); }
void Input::setAcceleration(Vec3 g) { acceleration_ = g; }
void Input::setScreenSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}
void Input::releaseAll() { pending_.push_back({Kind::Release}); }
void Input::padButtonDown(PadButton b) { pending_.push_back({Kind::PadDown, static_cast<int>(b)}); }
void Input::padButtonUp(PadButton b) { pending_.push_back({Kind::PadUp, static_cast<int>(b)}); }
void Input::padAxisMoved(PadAxis a, float value) {
  pending_.push_back({Kind::PadAxis, static_cast<int>(a), {}, value});
}
void Input::setPadCount(int count) { pending_.push_back({Kind::PadCount, std::max(0, count)}); }
void Input::rumble(float strength, float seconds) {
  strength = std::clamp(strength, 0.0f, 1.0f);
  seconds = std::clamp(seconds, 0.0f, 5.0f);
  // Requests are ranked by strength times seconds: 1.0 for 0.2 s (0.2) does not replace a waiting
  // 0.5 for 0.5 s (0.25). A zero request therefore cannot cancel one that is waiting.
  if (strength * seconds > rumble_.strength * rumble_.seconds) rumble_ = {strength, seconds};
}

void Input::releasePads() {
  padHeld_.fill(false);
  padAxes_.fill(0);
}

// Looks at held keys only: a key that went down and up within one poll is not seen here, though
// keyPressed reports it.
bool Input::anyKey() const { return std::find(held_.begin(), held_.end(), true) != held_.end(); }

float Input::axis(std::string_view name) const {
  auto pair = [this](Key neg, Key pos, Key neg2, Key pos2) {
    // Each side counts once however many of its keys are down, and opposite sides cancel: Left
    // with A gives -1, Left with D gives 0.
    return static_cast<float>((key(pos) || key(pos2)) - (key(neg) || key(neg2)));
  };
  if (name == "Mouse X") return drag_.x * pointerAxisScale;
  if (name == "Mouse Y") return drag_.y * pointerAxisScale;
  if (name == "Mouse ScrollWheel") return scroll_ * scrollAxisScale;
  if (name == "Horizontal") return pair(Key::Left, Key::Right, Key::A, Key::D);
  if (name == "Vertical") return pair(Key::Down, Key::Up, Key::S, Key::W);
  return 0;
}

bool Input::pointerHeld(int id, Vec2* position) const {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return false;
  if (position) *position = it->second;
  return true;
}

Input* Input::find() { return Runtime::exists() ? Runtime::current().findSubsystem<Input>() : nullptr; }

// The pointer whose motion drives the mouse axes: the mouse while its left button is
// down, else the first touch (a one-finger drag acts like a mouse drag).
int Input::dragPointer() const {
  if (pointers_.empty()) return -1;
  // The map is ordered by id, so the mouse (0) comes before any touch, and among touches the
  // lowest id drives the axes.
  return pointers_.begin()->first;
}

void Input::pointer(int id, PointerPhase phase, Vec2 position) {
  auto it = pointers_.find(id);
  if (phase == PointerPhase::Down) {
    if (it != pointers_.end()) return;  // a repeated down changes nothing
    pointers_[id] = position;
  } else {
    if (it == pointers_.end()) return;  // moves and ups of a pointer that is not down
    if (phase == PointerPhase::Move) {
      // Must run before the stored position is overwritten, as the drag is the step from old to
      // new. Steps within a frame add up.
      if (id == dragPointer()) drag_ += position - it->second;
      it->second = position;
    } else {
      pointers_.erase(it);
    }
  }
  events_.push_back({id, phase, position});
}

void Input::apply(const Raw& e) {
  switch (e.kind) {
    case Kind::KeyDown: {
      const auto k = static_cast<size_t>(e.code);
      if (k >= kKeys || held_[k]) break;  // key repeat is not a new press
      held_[k] = pressed_[k] = true;
      break;
    }
    case Kind::KeyUp: {
      const auto k = static_cast<size_t>(e.code);
      // Also swallows the real key-up that arrives after releaseAll has already released the key.
      if (k >= kKeys || !held_[k]) break;
      held_[k] = false;
      released_[k] = true;
      break;
    }
    case Kind::ButtonDown:
    case Kind::ButtonUp: {
      const auto b = static_cast<size_t>(e.code);
      if (b >= kButtons) break;
      const bool down = e.kind == Kind::ButtonDown;
      if (buttonHeld_[b] == down) break;
      buttonHeld_[b] = down;
      (down ? buttonPressed_ : buttonReleased_)[b] = true;
      // Moving first brings the pointer to the click position. If the left button is released 10
      // pixels right of the last known place, those 10 pixels still count as drag, since the
      // pointer is down until the next step.
      if (mouse_ != e.position) apply({Kind::MouseMove, 0, e.position});
      if (b == bidx(MouseButton::Left))
        pointer(kMousePointer, down ? PointerPhase::Down : PointerPhase::Up, e.position);
      break;
    }
    case Kind::MouseMove:
      mouse_ = e.position;
      pointer(kMousePointer, PointerPhase::Move, e.position);
      break;
    case Kind::TouchDown: pointer(e.code, PointerPhase::Down, e.position); break;
    case Kind::TouchMove: pointer(e.code, PointerPhase::Move, e.position); break;
    case Kind::TouchUp: pointer(e.code, PointerPhase::Up, e.position); break;
    case Kind::Scroll: scroll_ += e.amount; break;
    case Kind::PadDown:
    case Kind::PadUp: {
      const auto b = static_cast<size_t>(e.code);
      if (b >= kPadButtons) break;
      const bool down = e.kind == Kind::PadDown;
      // Only the change from up to down is a press; a repeated down just keeps the button held.
      if (down && !padHeld_[b]) padPressed_[b] = true;
      padHeld_[b] = down;
      break;
    }
    case Kind::PadAxis: {
      const auto a = static_cast<size_t>(e.code);
      if (a >= padAxes_.size()) break;
      const bool trigger = a >= static_cast<size_t>(PadAxis::LeftTrigger);
      // Triggers are clamped to 0..1 and sticks to -1..1, so -0.3 becomes 0 on a trigger but stays
      // on a stick. NaN and infinity read as 0.
      padAxes_[a] = std::isfinite(e.amount) ? std::clamp(e.amount, trigger ? 0.0f : -1.0f, 1.0f) : 0.0f;
      break;
    }
    case Kind::PadCount:
      // A pad pulled out mid-turn must not leave its wheel turned or its trigger pressed.
      if (e.code < padCount_) releasePads();
      padCount_ = e.code;
      break;
    case Kind::Release: {
      releasePads();
      // Going through apply sets the released flags as real key-ups would. Releasing the left
      // button also lifts pointer 0.
      for (size_t k = 0; k < kKeys; ++k)
        if (held_[k]) apply({Kind::KeyUp, static_cast<int>(k)});
      for (size_t b = 0; b < kButtons; ++b)
        if (buttonHeld_[b]) apply({Kind::ButtonUp, static_cast<int>(b), mouse_});
      // Iterates over a copy because pointer() erases from pointers_ on each Up.
      const auto held = pointers_;
      for (const auto& [id, pos] : held) pointer(id, PointerPhase::Up, pos);
      break;
    }
  }
}

void Input::pollInput(Runtime&) {
  // Taken before the sources run, this count splits the queue: events before it were fed between
  // polls, those after it came from the sources.
  const size_t queued = pending_.size();
  for (auto& pump : sources_) pump(*this);
  if (sourceTap_) sourceTap_(std::vector<Event>(pending_.begin() + static_cast<long>(queued), pending_.end()));
  if (pollTap_) pollTap_(pending_, queued);
  // Clear the one-frame state before applying, or this poll's own presses would be lost. A down
  // and up in the same batch leaves the key not held but both pressed and released.
  pressed_.fill(false);
  released_.fill(false);
  buttonPressed_.fill(false);
  buttonReleased_.fill(false);
  padPressed_.fill(false);
  events_.clear();
  drag_ = {0, 0};
  scroll_ = 0;
  const auto batch = std::exchange(pending_, {});
  for (const Raw& e : batch) apply(e);
}

}  // namespace engine::input
