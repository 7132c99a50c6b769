/*
 * Turns the frame's pointer events into slider values, button clicks and press counts.
 * dispatchInput stores the screen size, then passes each event to down, move or up, which share
 * held_, the record of which control each pointer id took. hitTest answers what lies under a point
 * by building the draw list anew on each call, so a change made by one handler is seen by the next
 * event. Press counts are rebuilt from held_ at the end, and also inside up before a click is
 * raised.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/slider.h"

namespace engine::ui {

namespace {
// Null here lets hitTest go on to the element beneath.
Graphic* catcher(const GameObject& object) {
  for (const auto& c : object.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->isActiveAndEnabled()) return g;
  return nullptr;
}

// A disabled Selectable is passed over in favour of an ancestor, but one that is merely not
// interactable is still returned, so that down can refuse it.
Selectable* controlFor(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    for (const auto& c : o->components())
      if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

// 0..1 along the slider's direction at a screen point.
float alongSlider(const Slider& slider, const Rect& r, Vec2 p) {
  const bool vertical =
      slider.direction == SliderDirection::BottomToTop || slider.direction == SliderDirection::TopToBottom;
  const float size = vertical ? r.height : r.width;
  // An empty rectangle would divide by zero below.
  if (size <= 0) return 0;
  float t = vertical ? (p.y - r.y) / size : (p.x - r.x) / size;
  // On a RightToLeft slider 200 wide starting at x 100, a pointer at x 150 gives 0.25, flipped to
  // 0.75.
  if (slider.direction == SliderDirection::RightToLeft || slider.direction == SliderDirection::TopToBottom) t = 1 - t;
  // A drag may go on beyond either end of the slider, where the ratio leaves 0..1.
  return std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

Hit hitTest(const Runtime& runtime, Vec2 screen, Vec2 point) {
  const std::vector<UiElement> list = drawList(runtime, screen);
  // The list is in draw order, so walking it backwards meets the topmost element first.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!it->rect.contains(point)) continue;
    // The first catcher ends the search even when it belongs to no control, which is how a plain
    // panel blocks the buttons behind it.
    if (Graphic* g = catcher(*it->object)) return {it->object, g, controlFor(*it->object)};
  }
  return {};
}

bool EventSystem::isOverUi(const Runtime& runtime, Vec2 point) const {
  return hitTest(runtime, screen_, point).object != nullptr;
}

// Null both for an unknown pointer and for one that went down on no usable control.
Selectable* EventSystem::controlOf(int pointerId) const {
  auto it = held_.find(pointerId);
  return it == held_.end() ? nullptr : it->second.control.get();
}

void EventSystem::dispatchInput(Runtime& runtime) {
  input::Input* in = input_ ? input_ : input::Input::find();
  if (!in) return;
  screen_ = {static_cast<float>(in->screenWidth()), static_cast<float>(in->screenHeight())};
  // Handlers may load scenes or hide canvases; each event hit-tests what is shown now.
  const std::vector<input::PointerEvent> events = in->pointerEvents();
  for (const input::PointerEvent& e : events) {
    switch (e.phase) {
      case input::PointerPhase::Down: down(runtime, e.id, e.position); break;
      case input::PointerPhase::Move: move(runtime, e.id, e.position); break;
      case input::PointerPhase::Up: up(runtime, e.id, e.position); break;
    }
  }
  // Runs even in a frame without events, so a held control that was hidden or disabled meanwhile
  // loses its pressed state.
  updatePressCounts();
}

void EventSystem::down(Runtime& rt, int id, Vec2 p) {
  const Hit hit = hitTest(rt, screen_, p);
  Held& h = held_[id];
  // Clears whatever an earlier press with this id left, so a miss leaves an entry with no control.
  h = {};
  // A control that is not interactable still catches the pointer: nothing under it reacts.
  if (!hit.control || !hit.control->interactable) return;
  h.control = hit.control;
  h.over = true;
  if (auto* slider = dynamic_cast<Slider*>(hit.control)) {
    const Rect r = screenRect(slider->gameObject(), screen_);
    rt.guard(slider, "slider drag", [&] { slider->setValue(slider->valueAt(alongSlider(*slider, r, p))); });
  }
}

void EventSystem::move(Runtime& rt, int id, Vec2 p) {
  auto it = held_.find(id);
  if (it == held_.end()) return;
  Selectable* control = it->second.control.get();
  if (!control || !control->isActiveAndEnabled()) return;
  if (auto* slider = dynamic_cast<Slider*>(control)) {
    // A slider keeps following its pointer wherever it goes, off the slider too.
    if (!slider->interactable) return;
    const Rect r = screenRect(slider->gameObject(), screen_);
    rt.guard(slider, "slider drag", [&] { slider->setValue(slider->valueAt(alongSlider(*slider, r, p))); });
    return;
  }
  // Only the flag changes: a pointer that slides off and back on shows the button pressed again,
  // and sliding onto another button never takes that one.
  it->second.over = hitTest(rt, screen_, p).control == control;
}

void EventSystem::up(Runtime& rt, int id, Vec2 p) {
  auto it = held_.find(id);
  if (it == held_.end()) return;
  const Ref<Selectable> control = it->second.control;
  // The control was copied out first, because erasing destroys the entry. The entry must go before
  // the recount, or the lifted pointer would still count as pressing.
  held_.erase(it);
  // Released pressed state first: the click handler may look at the button.
  updatePressCounts();
  auto* button = dynamic_cast<Button*>(control.get());
  // Tests the release point afresh instead of using the stored flag, which dates from the last
  // down or move.
  if (!button || hitTest(rt, screen_, p).control != button) return;
  button->click();  // checks interactable and shown itself; listeners are guarded
}

void EventSystem::updatePressCounts() {
  // Two fingers on one button give a count of 2; lifting one leaves 1, so it stays pressed.
  std::map<Selectable*, int> counts;
  for (const auto& [id, h] : held_)
    if (Selectable* s = h.control.get(); s && h.over && s->isActiveAndEnabled()) ++counts[s];
  // Controls counted last time but not now are reset to 0; this must come before pressed_ is
  // refilled.
  for (const Ref<Selectable>& ref : pressed_)
    if (Selectable* s = ref.get(); s && !counts.contains(s)) s->setPressCount(0);
  pressed_.clear();
  for (const auto& [s, n] : counts) {
    s->setPressCount(n);
    pressed_.push_back(s);
  }
}

}  // namespace engine::ui
