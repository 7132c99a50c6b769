// Pointer input of the UI: hit testing in draw order, what catches and what lets a
// pointer through, click delivery (down and up on the same button), pressed state,
// several fingers at once, and sliders following their pointer.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/support/ui_fixture.h"

namespace engine::ui {
namespace {

using input::MouseButton;
using input::PointerPhase;

// Buttons made here add their name to clicks, so one list tells a test which buttons clicked, how
// often and in what order. Mouse events queued on input take effect when step() runs a frame.
class PointerTest : public test::UiTest {
 public:
  Button* button(const char* name, GameObject* parent, Vec2 at, Vec2 size = {200, 100}) {
    auto* b = box(name, parent, at, size)->addComponent<Button>();
    b->onClick.addListener([this, name](const Arg&) { clicks.push_back(name); });
    return b;
  }
  /// Screen pixels of a canvas point (the canvas is 1920x1080 on a 1280x720 screen).
  static Vec2 px(float x, float y) { return {x * 2 / 3, y * 2 / 3}; }

  std::vector<std::string> clicks;
};

// ---- hit testing

TEST_F(PointerTest, TopmostCatcherWinsInDrawOrder) {
  // Under spans x 100 to 300 and Over 150 to 350, so 120 is on Under alone and 200 is on both.
  // Popup and BelowPopup share one rectangle, which leaves only the canvas order to decide the
  // click at 1100.
  stage([&] {
    GameObject* base = canvas("Base", 0);
    button("Under", base, {100, 100});
    button("Over", base, {150, 100});  // later sibling: drawn over "Under" where they overlap
    GameObject* top = canvas("Top", 1);
    button("Popup", top, {1000, 100});
    button("BelowPopup", base, {1000, 100});  // later in the hierarchy, but its canvas sorts lower
  });
  click(px(120, 150));
  click(px(200, 150));
  click(px(1100, 150));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Under", "Over", "Popup"}));
}

TEST_F(PointerTest, ChildIsOverItsParentAndAChildGraphicClicksItsButton) {
  stage([&] {
    GameObject* base = canvas("Base");
    Button* b = button("Play", base, {100, 100});
    box("Icon", &b->gameObject(), {10, 10}, {50, 50});  // an image inside the button
  });
  // Icon sits at 10, 10 inside Play, so it covers 110 to 160 on the canvas and the point is on
  // both. The hit gives the topmost graphic as object and the button it belongs to as control; the
  // click goes to control.
  const Hit hit = hitTest(rt(), screen, px(120, 120));
  ASSERT_NE(hit.object, nullptr);
  EXPECT_EQ(hit.object->name(), "Icon");
  ASSERT_NE(hit.control, nullptr);
  EXPECT_EQ(hit.control->gameObject().name(), "Play");
  click(px(120, 120));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
}

// One row of the cover test. setup is a plain function pointer, so the lambdas in the table can't
// capture and work only on the two objects passed in.
struct CoverCase {
  const char* name;
  // Changes the cover (an image over the button, or the button itself) after staging.
  void (*setup)(GameObject& cover, Button& button);
  bool clicked;
};
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class PointerCover : public PointerTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(PointerCover, DecidesWhetherTheButtonUnderneathClicks) {
  const CoverCase& c = GetParam();
  GameObject* cover = nullptr;
  Button* b = nullptr;
  stage([&] {
    GameObject* base = canvas("Base");
    b = button("Go", base, {100, 100});
    // A later sibling with the button's corner and a larger size is drawn over all of the button,
    // and the click at 150, 150 lies in both. If setup changes nothing, the cover takes the click.
    cover = box("Cover", base, {100, 100}, {400, 400});
  });
  c.setup(*cover, *b);
  click(px(150, 150));
  EXPECT_EQ(clicks.size(), c.clicked ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointerCover,
    ::testing::Values(CoverCase{"ImageCatchingPointersBlocks", [](GameObject&, Button&) {}, false},
                      CoverCase{"ImageNotCatchingLetsThrough",
                                [](GameObject& c, Button&) { c.getComponent<Image>()->raycastTarget = false; }, true},
                      CoverCase{"HiddenCoverLetsThrough", [](GameObject& c, Button&) { c.setActive(false); }, true},
                      CoverCase{"DisabledImageLetsThrough",
                                [](GameObject& c, Button&) { c.getComponent<Image>()->setEnabled(false); }, true},
                      CoverCase{"TextLetsThrough",
                                [](GameObject& c, Button&) {
                                  c.getComponent<Image>()->setEnabled(false);
                                  c.addComponent<Text>()->text = "Level 1";
                                },
                                true},
                      CoverCase{"NotInteractableButtonGivesNoClick",
                                [](GameObject& c, Button& b) {
                                  // The cover has to go too: left in place it would block the
                                  // click, and the case would pass without testing the button.
                                  c.setActive(false);
                                  b.setInteractable(false);
                                },
                                false},
                      CoverCase{"NotInteractableButtonOnTopStillCatches",
                                [](GameObject& c, Button&) { c.addComponent<Button>()->interactable = false; }, false},
                      CoverCase{"HiddenButtonGivesNoClick",
                                [](GameObject& c, Button& b) {
                                  c.setActive(false);
                                  b.gameObject().setActive(false);
                                },
                                false}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- click delivery

TEST_F(PointerTest, ClickNeedsDownAndUpOnTheSameButton) {
  // A ends at x 300 and B starts at 600, so 450 is on neither. Of the three gestures only the
  // first goes down and up on one button, which is why clicks ends with a single A.
  Button *a = nullptr, *b = nullptr;
  stage([&] {
    GameObject* base = canvas("Base");
    a = button("A", base, {100, 100});
    b = button("B", base, {600, 100});
  });
  // Down on A, slide off and back: pressed only while over it, then a click.
  input.mouseButtonDown(MouseButton::Left, px(150, 150));
  step();
  EXPECT_TRUE(a->isPressed());
  input.mouseMove(px(450, 150));
  step();
  EXPECT_FALSE(a->isPressed());
  // The press still belongs to A while the pointer is away, so coming back makes it pressed again
  // without a new down.
  input.mouseMove(px(160, 150));
  step();
  EXPECT_TRUE(a->isPressed());
  input.mouseButtonUp(MouseButton::Left, px(160, 150));
  step();
  EXPECT_FALSE(a->isPressed());
  // Down on A, up on B: neither clicks.
  input.mouseButtonDown(MouseButton::Left, px(150, 150));
  step();
  input.mouseButtonUp(MouseButton::Left, px(650, 150));
  step();
  // Down on nothing, up on B: no click either.
  input.mouseButtonDown(MouseButton::Left, px(1500, 900));
  step();
  input.mouseButtonUp(MouseButton::Left, px(650, 150));
  step();
  EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
  EXPECT_FALSE(b->isPressed());
}

TEST_F(PointerTest, TwoQuickClicksInOneFrameClickTwice) {
  stage([&] { button("Tap", canvas("Base"), {100, 100}); });
  // Both down and up pairs are queued before the single step, so the events have to be handled one
  // by one, in order. Looking only at the mouse state at the end of the frame would find it up and
  // miss both clicks.
  for (int i = 0; i < 2; ++i) {
    input.mouseButtonDown(MouseButton::Left, px(150, 150));
    input.mouseButtonUp(MouseButton::Left, px(150, 150));
  }
  step();
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(PointerTest, ButtonHiddenWhileHeldGivesNoClick) {
  Button* b = nullptr;
  stage([&] { b = button("Go", canvas("Base"), {100, 100}); });
  input.mouseButtonDown(MouseButton::Left, px(150, 150));
  step();
  b->gameObject().setActive(false);
  step();
  input.mouseButtonUp(MouseButton::Left, px(150, 150));
  step();
  EXPECT_TRUE(clicks.empty());
}

TEST_F(PointerTest, PressedTintGoesOnTheButtonsImage) {
  Button* b = nullptr;
  stage([&] { b = button("Go", canvas("Base"), {100, 100}); });
  Image* image = b->gameObject().getComponent<Image>();
  input.mouseButtonDown(MouseButton::Left, px(150, 150));
  step();
  EXPECT_EQ(image->tint, b->pressedColor);
  input.mouseButtonUp(MouseButton::Left, px(150, 150));
  step();
  EXPECT_EQ(image->tint, b->normalColor);
}

TEST_F(PointerTest, AFailingClickHandlerIsLoggedAndTheNextClickWorks) {
  Button* b = nullptr;
  stage([&] { b = button("Go", canvas("Base"), {100, 100}); });
  bool fail = true;
  b->onClick.addListener([&](const Arg&) {
    if (fail) throw std::runtime_error("boom");
  });
  click(px(150, 150));
  EXPECT_EQ(errors().size(), 1u);
  fail = false;
  click(px(150, 150));
  // The recording listener from button() ran on both clicks, so the exception cost one logged
  // error and no entry here.
  EXPECT_EQ(clicks.size(), 2u);
}

// ---- several fingers

TEST_F(PointerTest, OneFingerHoldsTheGasWhileAnotherPressesAButton) {
  Button *gas = nullptr, *horn = nullptr;
  stage([&] {
    GameObject* base = canvas("Base");
    gas = button("Gas", base, {1600, 100});
    horn = button("Horn", base, {100, 100});
  });
  // The first argument is the finger's id, which ties each Up to its own Down. The pressed checks
  // follow directly, with no step() in the test.
  touch(1, PointerPhase::Down, px(1650, 150));
  EXPECT_TRUE(gas->isPressed());
  touch(2, PointerPhase::Down, px(150, 150));
  EXPECT_TRUE(horn->isPressed());
  touch(2, PointerPhase::Up, px(150, 150));
  EXPECT_TRUE(gas->isPressed());
  EXPECT_FALSE(horn->isPressed());
  EXPECT_EQ(clicks, (std::vector<std::string>{"Horn"}));
  // A second finger on the gas too: it stays pressed until both are up.
  touch(3, PointerPhase::Down, px(1700, 150));
  touch(1, PointerPhase::Up, px(1650, 150));
  EXPECT_TRUE(gas->isPressed());
  touch(3, PointerPhase::Up, px(1700, 150));
  EXPECT_FALSE(gas->isPressed());
  // Each finger's down and up on the gas is a click of its own: finger 1 gives the first Gas while
  // finger 3 still holds the button, and finger 3 gives the second.
  EXPECT_EQ(clicks, (std::vector<std::string>{"Horn", "Gas", "Gas"}));
}

TEST_F(PointerTest, LosingFocusReleasesEverything) {
  Button* gas = nullptr;
  stage([&] { gas = button("Gas", canvas("Base"), {100, 100}); });
  touch(1, PointerPhase::Down, px(150, 150));
  // No Up is sent for finger 1; this call alone ends the hold, and the button is checked after the
  // next step.
  input.releaseAll();
  step();
  EXPECT_FALSE(gas->isPressed());
}

// ---- sliders

class SliderTest : public PointerTest {
 public:
  // The slider runs from x 100 to 1100 on the canvas, so a pointer at x is (x - 100) / 1000 along
  // it. The listener is added after staging, so values holds only changes from then on.
  SliderTest() {
    stage([&] {
      GameObject* o = box("Volume", canvas("Base"), {100, 100}, {1000, 50});
      slider = o->addComponent<Slider>();
    });
    slider->onValueChanged.addListener([this](const Arg& a) { values.push_back(std::get<float>(a)); });
  }
  Slider* slider = nullptr;
  std::vector<float> values;
};

TEST_F(SliderTest, FollowsItsPointerAndClampsBeyondTheEnds) {
  input.mouseButtonDown(MouseButton::Left, px(350, 125));  // a quarter along
  step();
  EXPECT_NEAR(slider->value(), 0.25f, 1e-3f);
  input.mouseMove(px(600, 400));  // off the slider: it keeps following along its axis
  step();
  EXPECT_NEAR(slider->value(), 0.5f, 1e-3f);
  // 1800 would be 1.7 along, and the value stops at 1.
  input.mouseMove(px(1800, 125));
  step();
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  input.mouseButtonUp(MouseButton::Left, px(1800, 125));
  input.mouseMove(px(100, 125));  // released: no longer follows
  step();
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  // One entry per change: 0.25, 0.5 and 1. Had the move after the release counted, it would have
  // added a fourth, 0.
  ASSERT_EQ(values.size(), 3u);
  EXPECT_FLOAT_EQ(values.back(), 1.0f);
}

TEST_F(SliderTest, WholeNumbersAndDirection) {
  // Read from the left, 0.3 of the range 0 to 5 would be 1.5 and round to 2 at most, so a result
  // of 4 shows that the direction was used.
  slider->minValue = 0;
  slider->maxValue = 5;
  slider->wholeNumbers = true;
  slider->direction = SliderDirection::RightToLeft;
  input.mouseButtonDown(MouseButton::Left, px(400, 125));  // 30% from the left = 70% along
  step();
  EXPECT_FLOAT_EQ(slider->value(), 4.0f);  // 3.5 rounds to 4
}

TEST_F(SliderTest, NotInteractableDoesNotMove) {
  // On an interactable slider 600 would give 0.5, so a value of 0 and an empty list show that the
  // press was ignored.
  slider->setInteractable(false);
  input.mouseButtonDown(MouseButton::Left, px(600, 125));
  step();
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  EXPECT_TRUE(values.empty());
}

}  // namespace
}  // namespace engine::ui
