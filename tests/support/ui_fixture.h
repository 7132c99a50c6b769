#pragma once
/// Test harness for screens: a runtime with the input state and the UI's pointer
/// dispatch plugged in, a screen size, and pointers pressed where a player would press.
///
///   class MenuTest : public engine::test::UiTest {};
///   TEST_F(MenuTest, PlayOpensTheGarage) {
///     ... build a canvas with a button "Play" ...
///     click(*rt().findObject("Play"));   // down and up at its centre, one frame each
///   }
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_layout.h"
#include "tests/support/runtime_fixture.h"

namespace engine::test {

/// Click the button on `buttonObject` as a pointer would: raises its click event unless
/// it is not interactable or not active. False when nothing was raised; a test failure
/// when the object has no button.
inline bool clickButton(GameObject& buttonObject) {
  auto* button = buttonObject.getComponent<ui::Button>();
  if (!button) {
    ADD_FAILURE() << "no button on " << buttonObject.path();
    return false;
  }
  return button->click();
}

class UiTest : public RuntimeTest {
 public:
  UiTest() {
    rt().addSubsystem(&input);
    rt().addSubsystem(&events);
    setScreen(1280, 720);
  }
  ~UiTest() override {
    rt().removeSubsystem(&events);
    rt().removeSubsystem(&input);
  }

  void setScreen(int width, int height) {
    input.setScreenSize(width, height);
    screen = {static_cast<float>(width), static_cast<float>(height)};
  }
  GameObject* canvas(const char* name, int order = 0) {
    GameObject* o = object(name);
    o->addComponent<ui::Canvas>()->sortingOrder = order;
    return o;
  }
  /// An element at `at` (canvas units from the bottom-left of a 1920x1080 canvas, lower-left
  /// corner) with an image that catches pointers.
  GameObject* box(const char* name, GameObject* parent, Vec2 at, Vec2 size) {
    GameObject* o = object(name, parent);
    auto* r = o->addComponent<ui::RectLayout>();
    r->anchorMin = r->anchorMax = r->pivot = {0, 0};
    r->anchoredPosition = at;
    r->sizeDelta = size;
    o->addComponent<ui::Image>();
    return o;
  }

  /// The centre of an object's rectangle on the screen, pixels.
  Vec2 centreOf(const GameObject& o) const { return ui::screenRect(o, screen).center(); }

  /// Mouse down and up at `p`, each followed by one frame.
  void click(Vec2 p) {
    input.mouseButtonDown(input::MouseButton::Left, p);
    step();
    input.mouseButtonUp(input::MouseButton::Left, p);
    step();
  }
  void click(const GameObject& o) { click(centreOf(o)); }
  /// Finger `id` (1 and up) down, moved or up at `p`, then one frame.
  void touch(int id, input::PointerPhase phase, Vec2 p) {
    if (phase == input::PointerPhase::Down)
      input.touchDown(id, p);
    else if (phase == input::PointerPhase::Move)
      input.touchMove(id, p);
    else
      input.touchUp(id, p);
    step();
  }

  input::Input input;
  ui::EventSystem events{&input};
  Vec2 screen{1280, 720};
};

}  // namespace engine::test
