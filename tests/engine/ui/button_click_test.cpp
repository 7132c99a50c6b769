// A button's click raises its scene event, with its persistent calls, only while the
// button is interactable and shown.
#include <gtest/gtest.h>

#include "engine/core/scene_event.h"
#include "tests/engine/core/test_types.h"
#include "tests/support/ui_fixture.h"

namespace engine::test {
namespace {

class Door : public Component {
 public:
  int opened = 0;
  void Open() { ++opened; }
};

class ButtonClick : public RuntimeTest {
 public:
  // The persistent call in the test names its target as text, so the type and its operation have
  // to be registered under those same names, Door and Open, before a click looks them up.
  ButtonClick() { addOperation(registerType<Door>("Door"), "Open", &Door::Open); }
};

TEST_F(ButtonClick, RaisesItsEventOnlyWhileInteractableAndShown) {
  ui::Button* button = nullptr;
  GameObject* play = nullptr;
  Door* door = nullptr;
  stage([&] {
    GameObject* entrance = object("Entrance");
    door = entrance->addComponent<Door>();
    play = object("Play");
    button = play->addComponent<ui::Button>();
    button->onClick.persistent = {PersistentCall{Ref<GameObject>(entrance), "Door", "Open", {}}};
  });
  EXPECT_TRUE(clickButton(*play));
  button->setInteractable(false);
  EXPECT_FALSE(clickButton(*play));
  // Interactable is switched back on first, so the last click is refused only because the object
  // is hidden. Of the three clicks, one counts.
  button->setInteractable(true);
  play->setActive(false);
  EXPECT_FALSE(clickButton(*play));
  EXPECT_EQ(door->opened, 1);
  EXPECT_EQ(button->clickCount(), 1);
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace engine::test
