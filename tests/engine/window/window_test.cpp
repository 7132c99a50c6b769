// The window: offscreen opening, the one-line failure without a display, and its events
// reaching the input state (y flipped to bottom-left pixels) unless a listener takes them.
#include "engine/window/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/input/input.h"
#include "tests/support/runtime_fixture.h"

namespace engine::test {
namespace {

std::unique_ptr<Window> offscreen(int w = 1280, int h = 720) {
  WindowOptions o;
  o.offscreen = true;
  o.width = w;
  o.height = h;
  auto r = Window::open(o);
  EXPECT_TRUE(r) << r.error();
  return r ? std::move(*r) : nullptr;
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class WindowTest : public RuntimeTest {};

TEST_F(WindowTest, OpensOffscreenLandscapeAtTheDefaultSizeWithAGlContext) {
  auto w = offscreen();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->width(), WindowOptions{}.width);
  EXPECT_EQ(w->height(), WindowOptions{}.height);
  EXPECT_GT(w->width(), w->height());
  EXPECT_NE(w->glContext(), nullptr);
}

// SDL left to itself falls back to its invisible offscreen driver; that is no window.
struct NoDisplayCase {
  const char* name;
  const char* driver;
  const char* display;
};
void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << c.name; }
class NoDisplay : public WindowTest, public ::testing::WithParamInterface<NoDisplayCase> {};

TEST_P(NoDisplay, ItSaysSoInOneLineAndPointsAtHeadless) {
  ScopedEnv driver("SDL_VIDEODRIVER", GetParam().driver);
  ScopedEnv display("DISPLAY", GetParam().display);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  auto w = Window::open(WindowOptions{});
  ASSERT_FALSE(w);
  EXPECT_NE(w.error().find("--headless"), std::string::npos) << w.error();
  EXPECT_EQ(w.error().find('\n'), std::string::npos);
}
const NoDisplayCase kNoDisplay[] = {{"X11Asked", "x11", nullptr},
                                    {"NothingAskedNoSession", nullptr, nullptr},
                                    {"NothingAskedDisplayGone", nullptr, ":4242"}};
INSTANTIATE_TEST_SUITE_P(Window, NoDisplay, ::testing::ValuesIn(kNoDisplay), CaseName{});

TEST_F(WindowTest, AnExplicitlyChosenOffscreenDriverStillGivesAWindow) {
  ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  auto w = Window::open(WindowOptions{});
  ASSERT_TRUE(w) << w.error();
}

TEST_F(WindowTest, EventsReachTheInputWithYUpUnlessAListenerTakesThem) {
  auto w = offscreen(640, 360);
  ASSERT_TRUE(w);
  input::Input in;
  w->attachInput(in);
  bool swallowEscape = true;
  w->addListener(
      [&](const SDL_Event& e) { return swallowEscape && e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE; });
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_a;
  SDL_PushEvent(&e);
  e.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&e);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 100;
  click.button.y = 60;
  SDL_PushEvent(&click);
  in.pollInput(rt());  // the window's events are pumped at the poll
  in.pollInput(rt());  // and take effect at the next one, as a frame sees them
  EXPECT_TRUE(in.key(input::Key::A));
  EXPECT_FALSE(in.key(input::Key::Escape));
  Vec2 p{0, 0};
  ASSERT_TRUE(in.pointerHeld(input::kMousePointer, &p));
  EXPECT_FLOAT_EQ(p.x, 100);
  EXPECT_FLOAT_EQ(p.y, 360 - 60);
  EXPECT_EQ(in.screenWidth(), 640);
}

TEST_F(WindowTest, TheCloseButtonAsksTheRuntimeToQuit) {
  auto w = offscreen(320, 200);
  ASSERT_TRUE(w);
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  w->pumpEvents(&rt());
  EXPECT_TRUE(w->input().quitAsked);
  EXPECT_TRUE(rt().quitRequested());
}

// A pad plugged in while the game runs (SDL's virtual joystick, a standard pad's layout):
// its stick, trigger and buttons reach the input state, and pulling it out lets go of all.
TEST_F(WindowTest, AGamepadPluggedInDrivesTheInputAndLetsGoWhenPulledOut) {
  // SDL drops pad events while no window has the focus, and an offscreen window never has it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  auto w = offscreen(320, 200);
  ASSERT_TRUE(w);
  input::Input in;
  w->attachInput(in);
  in.pollInput(rt());
  in.pollInput(rt());
  EXPECT_EQ(in.padCount(), 0);

  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
  in.pollInput(rt());  // the pad arrives and is opened
  in.pollInput(rt());
  ASSERT_EQ(in.padCount(), 1);
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(id);
  ASSERT_NE(stick, nullptr);
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768), 0) << SDL_GetError();
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
  SDL_JoystickUpdate();
  in.pollInput(rt());
  in.pollInput(rt());
  EXPECT_FLOAT_EQ(in.padAxis(input::PadAxis::LeftX), -1);
  EXPECT_FLOAT_EQ(in.padAxis(input::PadAxis::RightTrigger), 1);
  EXPECT_TRUE(in.padButton(input::PadButton::Start));
  in.rumble(0.8f, 0.2f);  // the virtual pad has no motor: asking is harmless
  in.pollInput(rt());

  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  in.pollInput(rt());
  in.pollInput(rt());
  EXPECT_EQ(in.padCount(), 0);
  EXPECT_FALSE(in.padButton(input::PadButton::Start));
  EXPECT_EQ(in.padAxis(input::PadAxis::RightTrigger), 0);
}

}  // namespace
}  // namespace engine::test
