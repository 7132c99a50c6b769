// Menus on a game controller: the d-pad moves the highlight to the button in that
// direction, A presses it, B presses the way back; covered or hidden buttons are skipped.
#include "engine/ui/pad_navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "tests/support/ui_fixture.h"

namespace engine::ui {
namespace {

using input::PadButton;

class PadMenu : public test::UiTest {
 public:
  // pad is registered with the runtime so that step() updates it, and one pad is reported as
  // connected because nothing is highlighted without one.
  PadMenu() {
    rt().addSubsystem(&pad);
    input.setPadCount(1);
  }
  // The runtime was given the address of pad, and pad, a member here, is destroyed before the base
  // fixture, so it has to be taken out first.
  ~PadMenu() override { rt().removeSubsystem(&pad); }
  Button* button(const char* name, GameObject* parent, Vec2 at) {
    auto* b = box(name, parent, at, {200, 100})->addComponent<Button>();
    b->onClick.addListener([this, name](const Arg&) { clicks.push_back(name); });
    return b;
  }
  // Down and up get a step each, so pressing the same button twice in a row, as the walk below
  // does with DpadLeft, makes two separate presses.
  void press(PadButton b) {
    input.padButtonDown(b);
    step();
    input.padButtonUp(b);
    step();
  }
  std::string focusedName() const { return pad.focused() ? pad.focused()->gameObject().name() : ""; }

  PadNavigation pad{&input};
  std::vector<std::string> clicks;
};

// A grid of four buttons:   Settings  Quit
//                           Play      Shop
TEST_F(PadMenu, TheDpadWalksTheButtonsAndAPressesTheHighlightedOne) {
  stage([&] {
    GameObject* c = canvas("Menu");
    button("Settings", c, {200, 700});
    button("Quit", c, {1400, 700});
    button("Play", c, {200, 200});
    button("Shop", c, {1400, 200});
  });
  step();
  EXPECT_EQ(focusedName(), "") << "nothing highlighted before the pad is used";
  press(PadButton::DpadDown);
  EXPECT_EQ(focusedName(), "Settings") << "the first press starts at the top left";
  const std::vector<std::pair<PadButton, const char*>> walk = {
      {PadButton::DpadRight, "Quit"},
      {PadButton::DpadDown, "Shop"},
      {PadButton::DpadLeft, "Play"},
      {PadButton::DpadLeft, "Play"},  // nothing further left: it stays
      {PadButton::DpadUp, "Settings"}};
  for (const auto& [b, expected] : walk) {
    press(b);
    EXPECT_EQ(focusedName(), expected);
  }
  EXPECT_TRUE(pad.focused()->isFocused());
  press(PadButton::A);
  EXPECT_EQ(clicks, std::vector<std::string>{"Settings"});
}

TEST_F(PadMenu, ADialogueOverTheMenuTakesTheHighlightAndBClosesIt) {
  GameObject* dialogue = nullptr;
  stage([&] {
    GameObject* c = canvas("Menu");
    button("Play", c, {200, 200});
    dialogue = box("Dialogue", c, {0, 0}, {1920, 1080});  // covers the whole menu
    button("Low", dialogue, {300, 500});
    Button* close = button("Close", dialogue, {1500, 800});
    close->onClick.addListener([&](const Arg&) { dialogue->setActive(false); });
  });
  step();
  // With nothing highlighted yet, this press only picks a starting button; the second press is the
  // one that moves right.
  press(PadButton::DpadRight);
  EXPECT_EQ(focusedName(), "Low") << "Play is under the dialogue";
  press(PadButton::DpadRight);
  EXPECT_EQ(focusedName(), "Close");
  // B works through the click event of Close: the name is recorded and the listener hides the
  // dialogue, and the highlight is gone by the time press() returns.
  press(PadButton::B);
  EXPECT_EQ(clicks, std::vector<std::string>{"Close"});
  EXPECT_FALSE(dialogue->activeSelf());
  EXPECT_EQ(focusedName(), "") << "its highlight went with it";
  // The highlight starts over here, and Play can be picked now that the dialogue no longer covers
  // it.
  press(PadButton::DpadUp);
  EXPECT_EQ(focusedName(), "Play");
}

TEST_F(PadMenu, WithNoPadNothingIsHighlightedOrPressed) {
  stage([&] { button("Play", canvas("Menu"), {200, 200}); });
  // Play is highlighted first so that removing the pad has something to clear; the later A then
  // finds no highlighted button to press.
  press(PadButton::DpadDown);
  ASSERT_EQ(focusedName(), "Play");
  input.setPadCount(0);
  step();
  EXPECT_EQ(focusedName(), "");
  press(PadButton::A);
  EXPECT_TRUE(clicks.empty());
}

}  // namespace
}  // namespace engine::ui
