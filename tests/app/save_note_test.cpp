// The banner that tells the player about their save: shown when the store posts a note, on
// top of every scene and across scene loads, gone after a few seconds of real time.
#include "app/save_note.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/storage/save_notice.h"
#include "engine/ui/text.h"
#include "game/settings/languages.h"
#include "tests/support/runtime_fixture.h"

namespace {

class SaveNoteTest : public engine::test::RuntimeTest {
 protected:
  SaveNoteTest() {
    languages::load();
    while (engine::takeSaveNote()) {
    }
    rt().addSubsystem(&notes_);
    addScene("First", [](engine::Runtime& r) { r.createObject("Ground"); });
    addScene("Second", [](engine::Runtime& r) { r.createObject("Road"); });
    rt().loadSceneNow("First");
  }
  ~SaveNoteTest() override { rt().removeSubsystem(&notes_); }
  engine::GameObject* panel() { return rt().findObject("SaveNote")->findChild("Panel"); }
  std::string shown() { return panel()->findChild("Text")->getComponent<engine::ui::Text>()->shown(); }
  kerbside::SaveNotes notes_;
};

TEST_F(SaveNoteTest, ANoteIsShownOverEveryScreenThenGoes) {
  step(3);
  ASSERT_NE(rt().findObject("SaveNote"), nullptr);
  EXPECT_FALSE(panel()->activeSelf()) << "nothing to say yet";

  engine::postSaveNote("save.disk_full");
  step();
  EXPECT_TRUE(panel()->activeSelf());
  EXPECT_EQ(shown(), "Progress cannot be saved until space is freed on the disk");

  // A scene load keeps it, and a paused game (time scale 0) still lets it go.
  rt().loadScene("Second");
  rt().time().setTimeScale(0);
  step(2);
  ASSERT_NE(rt().findObject("SaveNote"), nullptr);
  EXPECT_TRUE(panel()->activeSelf());
  stepFor(kerbside::SaveNoteBanner::kShowSeconds + 0.5);
  EXPECT_FALSE(panel()->activeSelf());

  engine::postSaveNote("save.cannot_write");
  step();
  EXPECT_TRUE(panel()->activeSelf());
  EXPECT_EQ(shown(), "Your save cannot be written: progress this session will not be saved");
}

}  // namespace
