#pragma once
/// Pointer input for the UI (step 1 of the frame, after a pending scene load): each
/// pointer (the mouse or one finger) that goes down is hit-tested against the shown
/// canvases, topmost first; the first shown graphic that catches pointers under it
/// decides, and the control it belongs to (a Selectable on it or on its nearest
/// ancestor) is that pointer's until it comes up. A button shows pressed while one of its
/// pointers is over it and clicks when a pointer that went down on it comes up over it;
/// a slider follows its pointer from the moment it goes down. Every pointer is separate,
/// so one thumb holds the gas pedal while the other presses a button.
#include <map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/subsystem.h"

namespace engine::input {
class Input;
}

namespace engine::ui {

class Graphic;
class Selectable;

struct Hit {
  GameObject* object = nullptr;  ///< the object of the graphic hit; null: nothing
  Graphic* graphic = nullptr;
  Selectable* control = nullptr;  ///< the control it belongs to, when live
};

/// The topmost pointer-catching graphic at `point` (screen pixels) and its control.
Hit hitTest(const Runtime& runtime, Vec2 screen, Vec2 point);

class EventSystem : public Subsystem {
 public:
  /// Reads `input` (null: the runtime's Input subsystem, found at each frame).
  explicit EventSystem(input::Input* input = nullptr) : input_(input) {}

  void dispatchInput(Runtime& runtime) override;

  /// Some pointer-catching UI lies under this point (camera drags ignore such pointers).
  bool isOverUi(const Runtime& runtime, Vec2 point) const;
  /// The control pointer `id` went down on, while that pointer is down.
  Selectable* controlOf(int pointerId) const;
  /// Screen size used by the last dispatch, pixels.
  Vec2 screenSize() const { return screen_; }

 private:
  struct Held {
    Ref<Selectable> control;
    bool over = false;
  };
  void down(Runtime& rt, int id, Vec2 p);
  void move(Runtime& rt, int id, Vec2 p);
  void up(Runtime& rt, int id, Vec2 p);
  void updatePressCounts();

  input::Input* input_;
  Vec2 screen_{1280, 720};
  std::map<int, Held> held_;
  std::vector<Ref<Selectable>> pressed_;  // controls with a press count above 0
};

}  // namespace engine::ui
