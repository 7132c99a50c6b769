// Subtitles: nothing is written while they are off; a sound's line stays up for its seconds of
// game time (a paused game keeps it up) in the language shown, the newest at the bottom of the
// box and the oldest dropped first; a stop's caption stays up long enough to be read.
#include "engine/ui/subtitles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/strings.h"
#include "engine/ui/text.h"
#include "game/actors/Typingtext.h"
#include "game/settings/SubtitleBox.h"
#include "tests/game/game_fixture.h"

namespace {

// Each test feeds the subtitles through sound() or a staged caption, runs whole frames, and then
// reads what SubtitleBox wrote into the rows and whether its panel is up. The box writes during
// frames, so a call to seconds() stands between an event and its check. Time is counted in these
// fixed steps, never by the clock.
constexpr double kFrame = 1.0 / 60;

class Subtitles : public GameTest {
 protected:
  // The box component sits on the root and not on the panel it shows and hides, so switching the
  // panel off leaves the component active. The panel starts down, as it is before any line is
  // heard.
  void SetUp() override {
    rt.beginStaging();
    engine::GameObject* root = rt.createObject("Subtitles");
    panel = rt.createObject("Box", root);
    panel->addComponent<engine::ui::RectLayout>();
    for (int i = 0; i < 3; ++i) rows.push_back(rt.createObject("Line", panel)->addComponent<engine::ui::Text>());
    box = root->addComponent<SubtitleBox>();
    box->panel = panel;
    for (auto* r : rows) box->rows.emplace_back(r);
    panel->setActive(false);
    rt.endStaging();
  }
  // Rounds to the nearest whole frame, so 0.1 s is 6 frames even if the division lands just under
  // 6.
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) rt.frame(kFrame);
  }
  // Takes in the empty rows too, so a comparison also proves that nothing is left over in them.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (auto* r : rows) out.push_back(r->shown());
    return out;
  }
  engine::GameObject* panel = nullptr;
  std::vector<engine::ui::Text*> rows;
  SubtitleBox* box = nullptr;
};

TEST_F(Subtitles, WhileOffNothingIsWrittenAndTheBoxStaysDown) {
  engine::ui::subtitles::sound("sound.horn");
  seconds(0.1);
  EXPECT_TRUE(engine::ui::subtitles::lines().empty());
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(Subtitles, ASoundStaysItsGameTimeInTheLanguageShown) {
  engine::ui::subtitles::setEnabled(true);
  engine::ui::subtitles::sound("sound.horn");
  seconds(0.1);
  ASSERT_TRUE(panel->activeSelf());
  EXPECT_EQ(shown(), (std::vector<std::string>{"[horn]", "", ""}));
  engine::ui::strings::setLanguage("es");
  EXPECT_EQ(rows[0]->shown(), "[claxon]") << "a change of language shows at once";

  rt.time().setTimeScale(0);  // paused: the line waits with the game
  seconds(5);
  EXPECT_TRUE(panel->activeSelf());
  rt.time().setTimeScale(1);
  // With the first 0.1 s this makes 0.2 s short of the line's time, the paused 5 s counting for
  // nothing; the 0.5 s below then takes it 0.3 s past.
  seconds(engine::ui::subtitles::kSoundSeconds - 0.3);
  EXPECT_TRUE(panel->activeSelf()) << "gone before its seconds";
  seconds(0.5);
  EXPECT_FALSE(panel->activeSelf()) << "still up after its seconds";
}

TEST_F(Subtitles, TheNewestLineIsAtTheBottomAndTheOldestGoesFirst) {
  engine::ui::subtitles::setEnabled(true);
  for (const char* key : {"sound.engine_starts", "sound.door_opens", "sound.footsteps", "sound.door_closes"}) {
    engine::ui::subtitles::sound(key);
    seconds(0.2);
  }
  EXPECT_EQ(shown(), (std::vector<std::string>{"[door opens]", "[footsteps]", "[door closes]"}));
  engine::ui::subtitles::sound("sound.door_opens");  // heard again while up: kept up, not written twice
  seconds(0.1);
  EXPECT_EQ(shown(), (std::vector<std::string>{"[door opens]", "[footsteps]", "[door closes]"}));
  // Counted from the first sound, this is kSoundSeconds + 0.7. Footsteps (heard at 0.4) and the
  // closing door (0.6) have run out; the opening door, heard again at 0.8, has 0.1 s left.
  seconds(engine::ui::subtitles::kSoundSeconds - 0.2);
  EXPECT_EQ(shown(), (std::vector<std::string>{"[door opens]", "", ""})) << "the door heard last stays longest";
  EXPECT_FLOAT_EQ(panel->getComponent<engine::ui::RectLayout>()->sizeDelta.y, box->rowHeight + 2 * box->padding)
      << "the box shrinks to its one line";
  engine::ui::subtitles::setEnabled(false);
  seconds(0.1);
  EXPECT_FALSE(panel->activeSelf()) << "turned off, the box goes at once";
}

TEST_F(Subtitles, AStopCaptionStaysUpLongEnoughToReadItWhole) {
  engine::ui::subtitles::setEnabled(true);
  engine::ui::strings::setLanguage("es");
  rt.beginStaging();
  engine::GameObject* caption = rt.createObject("Caption");
  caption->addComponent<engine::ui::Text>()->setKey("caption.home_at_last");
  caption->addComponent<Typingtext>()->Delay = 0.05f;
  rt.endStaging();
  seconds(0.1);
  const std::string spanish = "Pasajero: Por fin en casa. ¡Gracias!";
  EXPECT_EQ(rows[0]->shown(), spanish) << "whole at once, while the strip types it";
  EXPECT_NE(caption->getComponent<engine::ui::Text>()->text, spanish);
  // size() counts bytes, and "¡" takes two in UTF-8: 37 / 15 is about 2.5 s. The line must still
  // be up then, and gone 1.5 s later.
  seconds(spanish.size() / 15.0);
  EXPECT_EQ(rows[0]->shown(), spanish);
  seconds(1.5);
  EXPECT_TRUE(engine::ui::subtitles::lines().empty());
  EXPECT_EQ(caption->getComponent<engine::ui::Text>()->text, spanish) << "the strip typed it in Spanish";
}

}  // namespace
