// Typed captions: the reveal steps (counted in UTF-16 units, never half a character),
// its length in game time, and what stops or holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "game/actors/Typingtext.h"
#include "game/actors/utf16_cuts.h"
#include "tests/game/actors/actor_fixture.h"

namespace {

using engine::GameObject;

// A text and the byte offsets at which each reveal step ends: cuts[k] is how many bytes show after
// k UTF-16 units, so the list is one longer than the unit count and starts with 0.
struct CutCase {
  const char* name;
  std::string text;
  std::vector<size_t> cuts;
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class Cuts : public ::testing::TestWithParam<CutCase> {};

TEST_P(Cuts, GiveOneCutPerUtf16UnitAndNeverSplitACharacter) { EXPECT_EQ(utf16Cuts(GetParam().text), GetParam().cuts); }

// A four-byte character counts as two units, and the cut after its first half repeats the offset
// before it: "a🚌b" gives 0, 1, 1, 5, 6. Bytes that form no complete character count as one unit
// each. Some literals are written in two pieces because a hex escape takes in every hex digit that
// follows, so a "5" or "b" placed directly after it would become part of the escape.
INSTANTIATE_TEST_SUITE_P(Utf16, Cuts,
                         ::testing::Values(CutCase{"Empty", "", {0}}, CutCase{"Ascii", "Go!", {0, 1, 2, 3}},
                                           CutCase{"TwoByteLetterIsOneUnit", "n\xC3\xA9", {0, 1, 3}},  // "né"
                                           CutCase{"ThreeByteSignIsOneUnit",
                                                   "\xE2\x82\xAC"
                                                   "5",
                                                   {0, 3, 4}},  // "€5"
                                           CutCase{"PairHalfShowsTextBeforeIt",
                                                   "a\xF0\x9F\x9A\x8C"
                                                   "b",
                                                   {0, 1, 1, 5, 6}},  // "a🚌b"
                                           CutCase{"StrayByteIsOneUnit",
                                                   "a\xFF"
                                                   "b",
                                                   {0, 1, 2, 3}},
                                           CutCase{"TruncatedSequenceBytesAreUnitsEach", "\xE2\x82", {0, 1, 2}}),
                         [](const ::testing::TestParamInfo<CutCase>& i) { return std::string(i.param.name); });

class Caption : public ActorTest {
 public:
  // Sets the scene up without running a frame. The reveal has not started when this returns, so a
  // test can still change the label or hide the caption first.
  void build(const std::string& text, float delay) {
    stage([&] {
      caption = object("Caption");
      label = caption->addComponent<engine::ui::Text>();
      label->text = text;
      typing = caption->addComponent<Typingtext>();
      typing->Delay = delay;
    });
  }
  // The caption after each frame, consecutive repeats folded, until `seconds` of frames.
  std::vector<std::string> shown(double seconds) {
    step();  // the reveal starts with the component, in the first frame
    std::vector<std::string> out{label->text};
    // Adding 0.5 rounds to the nearest whole frame instead of cutting down. The loop then counts
    // from 1 because the step above was already the first frame.
    const int frames = static_cast<int>(seconds / frameDelta() + 0.5);
    for (int i = 1; i < frames; ++i) {
      step();
      // Folding repeats means a step inside a surrogate pair leaves no entry of its own here;
      // tests of that case read the label directly.
      if (out.back() != label->text) out.push_back(label->text);
    }
    return out;
  }
  // These stay null until build() has run; the tests use them as plain pointers.
  GameObject* caption = nullptr;
  engine::ui::Text* label = nullptr;
  Typingtext* typing = nullptr;
};

TEST_F(Caption, RevealsOneUnitPerDelayStartingEmpty) {
  build("Bus", 0.1f);
  EXPECT_EQ(shown(1.0), (std::vector<std::string>{"", "B", "Bu", "Bus"}));
  EXPECT_EQ(typing->FullText, "Bus");
  EXPECT_EQ(typing->CurrentText, "Bus");
}

TEST_F(Caption, TheWholeRevealTakesLengthPlusOneDelays) {
  build("Taxi", 0.25f);  // (4 + 1) x 0.25 = 1.25 s
  // The check times fall on either side of the 1.25 s end. The full word already shows from 1.0 s,
  // but the sequence lives on until the delay after the last step has passed.
  stepFor(1.2);
  EXPECT_EQ(rt().sequenceCount(), 1u);
  stepFor(0.1);
  EXPECT_EQ(rt().sequenceCount(), 0u);
}

// With no units the length is (0 + 1) x 0.5 = 0.5 s, so the sequence is still there at 0.45 s and
// gone at 0.55 s.
TEST_F(Caption, AnEmptyCaptionShowsEmptyOnceWaitsOneDelayAndEnds) {
  build("", 0.5f);
  stepFor(0.45);
  EXPECT_EQ(rt().sequenceCount(), 1u);
  stepFor(0.1);
  EXPECT_EQ(rt().sequenceCount(), 0u);
  EXPECT_EQ(label->text, "");
}

TEST_F(Caption, AStepInsideASurrogatePairShowsTheTextUpToThePair) {
  build("a\xF0\x9F\x9A\x8C", 0.1f);  // "a🚌": three UTF-16 units, four steps
  // Steps fall at 0, 0.1, 0.2 and 0.3 s. The checks at 0.15, 0.25 and 0.35 s sit midway between
  // them, so frame rounding cannot move a check across a step.
  stepFor(0.15);
  EXPECT_EQ(label->text, "a");
  stepFor(0.1);
  EXPECT_EQ(label->text, "a") << "half of the pair is never shown";
  stepFor(0.1);
  EXPECT_EQ(label->text, "a\xF0\x9F\x9A\x8C");
}

TEST_F(Caption, HoldsWhereItIsWhileGameTimeStandsStill) {
  build("Stop", 0.1f);
  stepFor(0.25);
  const std::string held = label->text;
  ASSERT_EQ(held, "St");
  rt().time().setTimeScale(0);
  stepFor(2.0);
  EXPECT_EQ(label->text, held);
  rt().time().setTimeScale(1);
  // The steps still due are "Sto" and "Stop", at 0.3 and 0.4 s of game time; with 0.25 s used
  // before the halt, half a second covers both.
  stepFor(0.5);
  EXPECT_EQ(label->text, "Stop");
}

TEST_F(Caption, HidingItMidWayLeavesThePartialTextForGood) {
  build("Drop-off", 0.1f);
  stepFor(0.35);
  const std::string partial = label->text;
  ASSERT_EQ(partial, "Dro");
  // Hiding ends the sequence, and showing again does not start a new one, even with no frame
  // between the two calls.
  caption->setActive(false);
  caption->setActive(true);
  stepFor(2.0);
  EXPECT_EQ(label->text, partial);
  EXPECT_EQ(rt().sequenceCount(), 0u);
}

// Shows a hidden object from inside a frame, at the moment a stop's scene would.
class ShowsInFrame : public engine::Component {
 public:
  // Null turns the component off, which the "between frames" case uses because the test shows the
  // caption itself.
  GameObject* target = nullptr;
  bool late = false;

 protected:
  void onUpdate() override {
    if (!late) show();
  }
  void onLateUpdate() override {
    if (late) show();
  }

 private:
  void show() {
    // The activeSelf() check and the single frame number make this a one-time switch; it does not
    // fight a test that hides the object later.
    if (target && !target->activeSelf() && runtime().time().frameCount() == 3) target->setActive(true);
  }
};

struct ShowCase {
  const char* name;
  const char* when;  // "frame update", "frame late update", "between frames"
};

// Caption already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class CaptionShown : public Caption, public ::testing::WithParamInterface<ShowCase> {};

// What each frame draws is what the caption holds at the frame's end: from the first frame
// it is seen, it holds a growing start of its line, never the whole line first.
TEST_P(CaptionShown, NeverShowsItsFullLineBeforeTypingIt) {
  const std::string when = GetParam().when;
  build("Morning, driver!", 0.05f);
  ShowsInFrame* shower = nullptr;
  stage([&] {
    // Hidden before any frame has run, so the typing cannot begin until the caption is shown.
    caption->setActive(false);
    shower = object("Stop")->addComponent<ShowsInFrame>();
    shower->target = when == "between frames" ? nullptr : caption;
    shower->late = when == "frame late update";
  });
  step(2);
  if (when == "between frames") caption->setActive(true);
  std::vector<std::string> seen;
  for (int i = 0; i < 90; ++i) {
    step();
    // Sampled after the whole frame, and only while the caption is visible, so this records what
    // would be drawn.
    if (caption->activeInHierarchy() && (seen.empty() || seen.back() != label->text)) seen.push_back(label->text);
  }
  ASSERT_FALSE(seen.empty()) << "the caption never showed";
  // If the typing began a frame late, the first entry would be the full line instead of the empty
  // text.
  EXPECT_EQ(seen.front(), "");
  // A growth of exactly one byte per entry holds only because the line is plain ASCII and a frame
  // is shorter than the delay.
  for (size_t i = 1; i < seen.size(); ++i)
    EXPECT_EQ(seen[i].size(), seen[i - 1].size() + 1) << "after \"" << seen[i - 1] << "\" came \"" << seen[i] << "\"";
  EXPECT_EQ(seen.back(), "Morning, driver!");
}

INSTANTIATE_TEST_SUITE_P(Stops, CaptionShown,
                         ::testing::Values(ShowCase{"InAFramesUpdate", "frame update"},
                                           ShowCase{"InAFramesLateUpdate", "frame late update"},
                                           ShowCase{"BetweenFrames", "between frames"}),
                         engine::test::CaseName{});

// FullText is taken from the label when the reveal starts, in the first frame, not when the
// component is added.
TEST_F(Caption, ALineWrittenAfterItShowedIsTheOneTyped) {
  build("Hello", 0.05f);
  label->text = "Hola";  // a translation put in after the caption showed, before it starts
  stepFor(1.0);
  EXPECT_EQ(typing->FullText, "Hola");
  EXPECT_EQ(label->text, "Hola");
}

TEST_F(Caption, WithoutAUiTextItLogsOneLineAndRevealsNothing) {
  stage([&] { object("Caption")->addComponent<Typingtext>()->Delay = 0.1f; });
  // Several frames are run to show that the error is logged once and not again on each frame.
  step(3);
  EXPECT_EQ(errors().size(), 1u);
  EXPECT_EQ(rt().sequenceCount(), 0u);
}

}  // namespace
