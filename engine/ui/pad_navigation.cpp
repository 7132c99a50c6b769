/*
 * Moves a button highlight with the d-pad or left stick and turns A and B into clicks. Each frame
 * dispatchInput reads the pad, gathers the buttons that can be pressed, drops a highlight that is
 * no longer among them, moves it, and only then handles A and B. A direction and A in the same
 * frame therefore press the newly highlighted button. focused_ and lastStick_ carry over between
 * frames; the candidate list is built anew.
 */
#include "engine/ui/pad_navigation.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout.h"

namespace engine::ui {
namespace {

using input::PadAxis;
using input::PadButton;

struct Candidate {
  Button* button;
  Vec2 centre;
};

// Every button a pointer at its centre would press now.
std::vector<Candidate> pressable(const Runtime& rt, Vec2 screen) {
  std::vector<Candidate> out;
  for (const UiElement& e : drawList(rt, screen)) {
    auto* b = e.object->getComponent<Button>();
    if (!b || !b->enabled() || !b->interactable || e.rect.width <= 0 || e.rect.height <= 0) continue;
    const Vec2 c = e.rect.center();
    // The same test a pointer goes through, so pad and pointer agree on what is covered. Each call
    // builds the whole draw list again, so the cost grows with the number of buttons.
    if (hitTest(rt, screen, c).control != b) continue;  // under a dialogue, or off the screen
    out.push_back({b, c});
  }
  return out;
}

// The best button from `from` in direction `dir`: ahead of it, near, and close to the line.
Button* nextInDirection(const std::vector<Candidate>& all, Vec2 from, Vec2 dir, const Button* current) {
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const Candidate& c : all) {
    if (c.button == current) continue;
    const Vec2 d = c.centre - from;
    const float ahead = d.x * dir.x + d.y * dir.y;
    // Leaves out buttons behind or level with the current one; they must be more than one pixel
    // ahead.
    if (ahead <= 1) continue;
    const float aside = std::abs(d.x * dir.y - d.y * dir.x);
    // Distance off the line costs 2.5 times as much as distance along it: a button 100 ahead and
    // 40 aside scores 200, and loses to one 180 straight ahead.
    const float score = ahead + 2.5f * aside;
    if (score < bestScore) {
      bestScore = score;
      best = c.button;
    }
  }
  return best;
}

// The result points into the vector, so it is valid only while that vector lives unchanged.
const Candidate* find(const std::vector<Candidate>& all, const Button* b) {
  for (const Candidate& c : all)
    if (c.button == b) return &c;
  return nullptr;
}

}  // namespace

// Matches the object's name exactly, including case, so renaming such an object changes what B
// does.
bool PadNavigation::isWayBack(const GameObject& button) {
  const std::string_view n = button.name();
  return n == "Close" || n == "Back" || n == "BackButton" || n == "Stay" || n == "Resume";
}

void PadNavigation::focus(Button* b) {
  if (Button* old = focused_.get(); old && old != b) old->setFocused(false);
  focused_ = Ref<Button>(b);
  if (b) b->setFocused(true);
}

void PadNavigation::dispatchInput(Runtime& rt) {
  input::Input* in = input_ ? input_ : input::Input::find();
  if (!in || in->padCount() == 0) {
    focus(nullptr);
    return;
  }
  const Vec2 screen{static_cast<float>(in->screenWidth()), static_cast<float>(in->screenHeight())};
  // A flick of the stick past half way counts as one press of the d-pad.
  const Vec2 stick{in->padAxis(PadAxis::LeftX), -in->padAxis(PadAxis::LeftY)};
  // Fires only on crossing the threshold: 0.3 then 0.6 counts, 0.6 then 0.8 does not, so a held
  // stick moves one step. For left and down the sign of -1 turns the values positive first.
  auto flicked = [&](float now, float before, float sign) { return now * sign > 0.5f && before * sign <= 0.5f; };
  Vec2 dir{0, 0};
  // One direction per frame, with vertical tested first, so a diagonal flick past half way on both
  // axes moves up or down.
  if (in->padButtonPressed(PadButton::DpadUp) || flicked(stick.y, lastStick_.y, 1))
    dir = {0, 1};
  else if (in->padButtonPressed(PadButton::DpadDown) || flicked(stick.y, lastStick_.y, -1))
    dir = {0, -1};
  else if (in->padButtonPressed(PadButton::DpadLeft) || flicked(stick.x, lastStick_.x, -1))
    dir = {-1, 0};
  else if (in->padButtonPressed(PadButton::DpadRight) || flicked(stick.x, lastStick_.x, 1))
    dir = {1, 0};
  // Stored after the tests above, which need the previous frame's value.
  lastStick_ = stick;
  const bool press = in->padButtonPressed(PadButton::A);
  const bool back = in->padButtonPressed(PadButton::B);

  const std::vector<Candidate> all = pressable(rt, screen);
  const Candidate* current = find(all, focused_.get());
  if (!current) focus(nullptr);  // its screen went, or a dialogue came over it
  if (dir != Vec2(0, 0)) {
    if (!current) {
      // The first press lands on the button nearest the top-left, where reading starts.
      Button* first = nullptr;
      float bestScore = std::numeric_limits<float>::max();
      for (const Candidate& c : all) {
        // The lowest score wins and y grows upwards, so height counts double: (100, 600) scores
        // -1100 and beats (300, 680) at -1060.
        const float score = c.centre.x - 2 * c.centre.y;
        if (score < bestScore) {
          bestScore = score;
          first = c.button;
        }
      }
      focus(first);
    } else if (Button* next = nextInDirection(all, current->centre, dir, current->button)) {
      // With nothing in that direction the highlight stays where it is, without wrapping round.
      focus(next);
    }
  }
  if (press && focused_) {
    Button* b = focused_.get();
    rt.guard(b, "pad press", [&] { b->click(); });
  }
  if (back) {
    // Backwards through the draw order, so the way back drawn last, on the topmost screen, is
    // taken, and only that one.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (!isWayBack(it->button->gameObject())) continue;
      Button* b = it->button;
      rt.guard(b, "pad back", [&] { b->click(); });
      break;
    }
  }
  // Fetched again because the clicks above may have changed what is shown.
  if (Button* b = focused_.get()) b->setFocused(true, rt.time().frameCount());
}

}  // namespace engine::ui
