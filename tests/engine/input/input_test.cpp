// The input state: one consistent state per frame, keys held/pressed/released, repeats,
// named axes, pointers from the mouse and from fingers, and letting go on focus loss.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/runtime_fixture.h"

namespace engine::input {
namespace {

// Each test plays the window's part by queuing events on the Input, then calls step() so that the
// runtime's frame turns them into the state that is read back.
class InputTest : public test::RuntimeTest {
 public:
  InputTest() { rt().addSubsystem(&in); }
  // Removal comes before the member is destroyed, so the runtime is not left with a pointer to a
  // dead Input.
  ~InputTest() override { rt().removeSubsystem(&in); }
  Input in;
};

TEST_F(InputTest, EventsTakeEffectAtTheNextFrame) {
  in.keyDown(Key::Space);
  EXPECT_FALSE(in.key(Key::Space));
  step();
  EXPECT_TRUE(in.key(Key::Space));
  EXPECT_TRUE(in.keyPressed(Key::Space));
  EXPECT_TRUE(in.anyKey());
  in.keyDown(Key::Space);  // key repeat: not a new press
  step();
  EXPECT_TRUE(in.key(Key::Space));
  EXPECT_FALSE(in.keyPressed(Key::Space));
  in.keyUp(Key::Space);
  step();
  EXPECT_FALSE(in.key(Key::Space));
  EXPECT_TRUE(in.keyReleased(Key::Space));
  step();
  EXPECT_FALSE(in.keyReleased(Key::Space));
  EXPECT_FALSE(in.anyKey());
}

// Both events arrive before the step, so the frame reports both edges while key() gives only the
// final state, up. Code that asks only key() misses such a tap.
TEST_F(InputTest, TapWithinOneFrameIsPressedAndReleased) {
  in.keyDown(Key::Escape);
  in.keyUp(Key::Escape);
  step();
  EXPECT_TRUE(in.keyPressed(Key::Escape));
  EXPECT_TRUE(in.keyReleased(Key::Escape));
  EXPECT_FALSE(in.key(Key::Escape));
}

struct AxisCase {
  const char* name;
  std::vector<Key> held;
  float horizontal;
  float vertical;
};
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class InputAxis : public InputTest, public ::testing::WithParamInterface<AxisCase> {};

// Exact comparison works because the axes give whole values here. Opposite keys cancel, so Up and
// S give 1 - 1 = 0, while two keys for the same direction still give 1, not 2.
TEST_P(InputAxis, ArrowsAndWasdDriveTheAxes) {
  for (Key k : GetParam().held) in.keyDown(k);
  step();
  EXPECT_EQ(in.axis("Horizontal"), GetParam().horizontal);
  EXPECT_EQ(in.axis("Vertical"), GetParam().vertical);
}

INSTANTIATE_TEST_SUITE_P(Cases, InputAxis,
                         ::testing::Values(AxisCase{"Nothing", {}, 0, 0}, AxisCase{"Right", {Key::Right}, 1, 0},
                                           AxisCase{"A", {Key::A}, -1, 0}, AxisCase{"UpAndS", {Key::Up, Key::S}, 0, 0},
                                           AxisCase{"WAndUpCountOnce", {Key::W, Key::Up}, 0, 1},
                                           AxisCase{"DownLeft", {Key::Down, Key::Left}, -1, -1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(InputTest, MouseAxesMoveOnlyWhileDraggingAndWheelLastsAFrame) {
  in.mouseMove({100, 100});
  step();
  in.mouseMove({150, 80});
  step();
  EXPECT_EQ(in.axis("Mouse X"), 0.0f);  // moving without a button is no drag
  // The press gets a frame of its own at the spot where the mouse already is, so the next frame's
  // movement comes from the drag alone.
  in.mouseButtonDown(MouseButton::Left, {150, 80});
  step();
  // Moves within a frame add up: x goes 150, 160, 170, which is +20, and y goes 80, 90, 70, which
  // is -10.
  in.mouseMove({160, 90});
  in.mouseMove({170, 70});
  in.scroll(2);
  step();
  EXPECT_NEAR(in.axis("Mouse X"), 20 * in.pointerAxisScale, 1e-6f);
  EXPECT_NEAR(in.axis("Mouse Y"), -10 * in.pointerAxisScale, 1e-6f);
  EXPECT_NEAR(in.axis("Mouse ScrollWheel"), 2 * in.scrollAxisScale, 1e-6f);
  // The button is still down, but with no new move or scroll in this frame the axes fall back to
  // 0.
  step();
  EXPECT_EQ(in.axis("Mouse X"), 0.0f);
  EXPECT_EQ(in.axis("Mouse ScrollWheel"), 0.0f);
  EXPECT_EQ(in.axis("No Such Axis"), 0.0f);
}

// The middle button has its own state and moves the mouse position, but it adds nothing to the
// pointers.
TEST_F(InputTest, MiddleButtonIsNoPointer) {
  in.mouseButtonDown(MouseButton::Middle, {10, 10});
  step();
  EXPECT_TRUE(in.mouseButton(MouseButton::Middle));
  EXPECT_TRUE(in.mouseButtonPressed(MouseButton::Middle));
  EXPECT_EQ(in.pointerCount(), 0);
  EXPECT_EQ(in.mousePosition(), Vec2(10, 10));
}

TEST_F(InputTest, PointersFromMouseAndFingersInOrder) {
  in.mouseButtonDown(MouseButton::Left, {5, 5});
  in.touchDown(1, {100, 100});
  in.touchDown(0, {1, 1});  // finger ids start at 1: ignored
  in.touchMove(1, {110, 100});
  in.touchUp(7, {0, 0});  // never went down: ignored
  step();
  const std::vector<PointerEvent>& e = in.pointerEvents();
  // Five calls leave three events: mouse down, finger 1 down and finger 1 move. They keep the
  // order in which they were sent.
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].id, kMousePointer);
  EXPECT_EQ(e[1].phase, PointerPhase::Down);
  EXPECT_EQ(e[2].phase, PointerPhase::Move);
  Vec2 at;
  ASSERT_TRUE(in.pointerHeld(1, &at));
  EXPECT_EQ(at, Vec2(110, 100));
  EXPECT_EQ(in.pointerCount(), 2);
}

// releaseAll() is queued like other input, so the step after it is what shows the releases, and
// they appear as ordinary key and pointer ups.
TEST_F(InputTest, LosingFocusLetsGoOfEverything) {
  in.keyDown(Key::LeftAlt);
  in.mouseButtonDown(MouseButton::Left, {5, 5});
  in.touchDown(2, {50, 50});
  step();
  in.releaseAll();
  step();
  EXPECT_FALSE(in.key(Key::LeftAlt));
  EXPECT_TRUE(in.keyReleased(Key::LeftAlt));
  EXPECT_FALSE(in.mouseButton(MouseButton::Left));
  EXPECT_EQ(in.pointerCount(), 0);
  int ups = 0;
  for (const PointerEvent& p : in.pointerEvents()) ups += p.phase == PointerPhase::Up ? 1 : 0;
  // One up is for the left button and one for finger 2; the key has no pointer event.
  EXPECT_EQ(ups, 2);
}

TEST_F(InputTest, WindowCoordinatesFlipToYUp) {
  in.setScreenSize(1280, 720);
  // Only y is flipped: 720 - 20 = 700.
  EXPECT_EQ(in.fromWindow(10, 20), Vec2(10, 700));
  // Sizes below 1 are raised to 1, so neither dimension can become zero or negative.
  in.setScreenSize(0, -5);
  EXPECT_EQ(in.screenWidth(), 1);
  EXPECT_EQ(in.screenHeight(), 1);
}

TEST(Keys, NamesRoundTripInAnyCase) {
  // The loop relies on the keys being numbered without gaps from 0 up to Count, so a key added
  // without a name fails here.
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    const Key key = static_cast<Key>(k);
    ASSERT_FALSE(keyName(key).empty()) << k;
    EXPECT_EQ(keyFromName(keyName(key)), key);
  }
  EXPECT_EQ(keyFromName("Left Alt"), Key::LeftAlt);
  EXPECT_EQ(keyFromName("ESCAPE"), Key::Escape);
  EXPECT_FALSE(keyFromName("hyper"));
}

}  // namespace
}  // namespace engine::input
