// The driving actions' bindings: their defaults, a key or button belonging to one action at a
// time, the text kept in the preferences (and what a bad text does), and what help shows.
#include "engine/input/bindings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/input/input.h"
#include "tests/support/runtime_fixture.h"

namespace engine::input {
namespace {

// Tests queue events on the one Input and call step() to make them take effect. They then ask
// Bindings, whose calls are all static, which action those keys and buttons belong to.
class BindingsTest : public test::RuntimeTest {
 public:
  BindingsTest() { rt().addSubsystem(&in); }
  // The runtime was given a pointer to the Input, so it is taken out here, in the destructor body,
  // while the member still exists.
  ~BindingsTest() override { rt().removeSubsystem(&in); }
  Input in;
};

TEST_F(BindingsTest, EveryActionHasItsOwnDefaultKeysAndButton) {
  std::set<Key> keys;
  std::set<PadButton> pads;
  for (size_t i = 0; i < kActionCount; ++i) {
    const auto a = static_cast<Action>(i);
    EXPECT_EQ(actionFromName(actionName(a)), a);
    const Binding& b = Bindings::of(a);
    ASSERT_TRUE(b.keys[0]) << actionName(a);
    ASSERT_TRUE(b.pad) << actionName(a);
    // The second slot may be empty, as for the handbrake, which has only Space. The insert fails
    // on a key already in the set, so a key shared by two actions or repeated within one is
    // caught.
    for (const auto& k : b.keys) {
      if (!k) continue;
      EXPECT_TRUE(keys.insert(*k).second) << keyName(*k) << " bound twice";
    }
    EXPECT_TRUE(pads.insert(*b.pad).second) << padButtonName(*b.pad) << " bound twice";
  }
  EXPECT_FALSE(actionFromName("steerleft")) << "names are exact";
}

TEST_F(BindingsTest, AKeyOrButtonMovesToItsNewActionAndResetBringsBackTheDefaults) {
  // Slot 1 is the second slot, so H stays in slot 0 and the text reads "h,space".
  Bindings::setKey(Action::Horn, 1, Key::Space);
  Bindings::setPad(Action::Horn, PadButton::Start);
  EXPECT_EQ(Bindings::keysText(Action::Horn), "h,space");
  EXPECT_EQ(Bindings::keysText(Action::Handbrake), "") << "space left the handbrake";
  EXPECT_EQ(Bindings::padText(Action::Pause), "");
  in.keyDown(Key::Space);
  in.padButtonDown(PadButton::Start);
  step();
  EXPECT_TRUE(Bindings::held(in, Action::Horn));
  EXPECT_TRUE(Bindings::pressed(in, Action::Horn));
  EXPECT_FALSE(Bindings::held(in, Action::Handbrake));
  EXPECT_FALSE(Bindings::held(in, Action::Pause));
  // No event is sent between the two steps, so the key stays held while its press has passed.
  step();
  EXPECT_TRUE(Bindings::held(in, Action::Horn));
  EXPECT_FALSE(Bindings::pressed(in, Action::Horn)) << "a press is one frame";

  Bindings::resetToDefaults();
  for (size_t i = 0; i < kActionCount; ++i)
    EXPECT_EQ(Bindings::of(static_cast<Action>(i)), Bindings::defaults(static_cast<Action>(i)));
  // Space and Start are still down in the Input, and held() looks the binding up at the time of
  // the call, so the reset shows without another step.
  EXPECT_TRUE(Bindings::held(in, Action::Handbrake));
  EXPECT_TRUE(Bindings::held(in, Action::Pause));
}

struct TextCase {
  const char* name;
  const char* keys;  ///< text read for the brake's keys
  bool accepted;
  const char* stored;  ///< keysText afterwards
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
class KeysText : public BindingsTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(KeysText, IsReadBackOrLeavesTheBindingAlone) {
  const TextCase& c = GetParam();
  EXPECT_EQ(Bindings::setKeysText(Action::Brake, c.keys), c.accepted);
  EXPECT_EQ(Bindings::keysText(Action::Brake), c.stored);
}
// A refused text changes nothing, so those rows expect the default "down,s", even where the first
// name, j, is valid. Empty pieces between commas are skipped, so ",," is accepted and leaves no
// keys, just like "".
const TextCase kTexts[] = {
    {"TwoKeys", "j,k", true, "j,k"},
    {"AnyCaseAndSpaces", " Left Shift , B ", true, "left shift,b"},
    {"OneKey", "q", true, "q"},
    {"NoneAtAll", "", true, ""},
    {"UnknownKey", "j,hyperspace", false, "down,s"},
    {"ThreeKeys", "j,k,l", false, "down,s"},
    {"OnlyCommas", ",,", true, ""},
};
INSTANTIATE_TEST_SUITE_P(Bindings, KeysText, ::testing::ValuesIn(kTexts), test::CaseName{});

TEST_F(BindingsTest, PadTextAndWhatHelpShows) {
  EXPECT_TRUE(Bindings::setPadText(Action::Camera, "Dpad Up"));
  EXPECT_EQ(Bindings::padText(Action::Camera), "dpad up");
  EXPECT_EQ(Bindings::describePad(Action::Camera), "D-pad up");
  EXPECT_FALSE(Bindings::setPadText(Action::Camera, "turbo"));
  EXPECT_EQ(Bindings::padText(Action::Camera), "dpad up");
  // An empty text is valid and unbinds the button, unlike the unknown name above, which keeps the
  // old one.
  EXPECT_TRUE(Bindings::setPadText(Action::Camera, ""));
  EXPECT_EQ(Bindings::describePad(Action::Camera), "-");
  EXPECT_EQ(Bindings::describeKeys(Action::SteerLeft), "Left / A");
  EXPECT_EQ(Bindings::describePad(Action::Accelerate), "A button");
  EXPECT_EQ(Bindings::describeKeys(Action::Handbrake), "Space");
}

}  // namespace
}  // namespace engine::input
