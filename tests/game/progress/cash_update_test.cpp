// Currency labels: which event each label follows, and when it refreshes.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text.h"
#include "game/progress/KV_CashUpdate.h"
#include "game/progress/KV_SaveData.h"
#include "tests/game/game_fixture.h"

namespace {

// Attaches currency labels to the shared save object, writes coins and gems through it and reads
// the label texts back. A write reaches a label through the save's static events, without a frame
// in between, while the first text comes from the label's own start in the first frame. So the
// tests run a frame after building a label and before they rely on its text.
class CashLabels : public GameTest {
 protected:
  struct Label {
    KV_CashUpdate* update;
    engine::ui::Text* coins;
    engine::ui::Text* gems;
  };

  Label label(const std::string& name, bool cash, bool gems) {
    rt.beginStaging();
    engine::GameObject* o = rt.createObject(name);
    Label l{o->addComponent<KV_CashUpdate>(), o->addComponent<engine::ui::Text>(), nullptr};
    l.gems = rt.createObject(name + "Gems")->addComponent<engine::ui::Text>();
    // The dash stands for "never written": a text that still shows it was not touched by the
    // label.
    l.coins->text = l.gems->text = "-";
    l.update->CashText = l.coins;
    l.update->GemsText = l.gems;
    l.update->cash = cash;
    l.update->gems = gems;
    rt.endStaging();
    return l;
  }
  KV_SaveData& save = KV_SaveData::instance;
};

TEST_F(CashLabels, EachLabelShowsItsCurrencyBeforeItsFirstFrameAndFollowsOnlyThatOne) {
  // Written before any label exists, so the texts in the first check can't have come from a change
  // event.
  save.Coins(-42);
  save.Gems(7);
  struct Case {
    bool cash, gems;
    const char* coinsAtStart;
    const char* gemsAtStart;
    const char* coinsAfterCoinWrite;
    const char* gemsAfterGemWrite;
  };
  // With both flags set the label shows -42 and later 1000 in its coin text, while its gem text
  // keeps the dash even after gems change to 9.
  const Case cases[] = {
      {true, false, "-42", "-", "1000", "-"},
      {false, true, "-", "7", "-", "9"},
      {true, true, "-42", "-", "1000", "-"},  // coins win, and only coin writes refresh it
      {false, false, "-", "-", "-", "-"},     // never written
  };
  std::vector<Label> labels;
  for (const Case& c : cases) labels.push_back(label("L" + std::to_string(labels.size()), c.cash, c.gems));
  rt.frame(1.0 / 60);
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(labels[i].coins->text, cases[i].coinsAtStart) << "label " << i;
    EXPECT_EQ(labels[i].gems->text, cases[i].gemsAtStart) << "label " << i;
  }
  save.Coins(1000);
  for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i].coins->text, cases[i].coinsAfterCoinWrite) << i;
  save.Gems(9);
  for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i].gems->text, cases[i].gemsAfterGemWrite) << i;
}

TEST_F(CashLabels, WritingTheSameValueStillRefreshes) {
  save.Coins(5);
  Label l = label("Coins", true, false);
  rt.frame(1.0 / 60);
  // Changing the text by hand makes a refresh visible although the stored number stays 5.
  l.coins->text = "stale";
  save.Coins(5);
  EXPECT_EQ(l.coins->text, "5");
}

TEST_F(CashLabels, ADisabledLabelIgnoresChangesAndWaitsForTheNextOneWhenEnabledAgain) {
  Label l = label("Coins", true, false);
  rt.frame(1.0 / 60);
  l.update->setEnabled(false);
  save.Coins(30);
  // The label still shows the 0 it read at its start, although the store now holds 30.
  EXPECT_EQ(l.coins->text, "0");
  l.update->setEnabled(true);
  rt.frame(1.0 / 60);
  EXPECT_EQ(l.coins->text, "0");  // it refreshes by itself only before its first frame
  // The subscription works again after enabling: the next write brings the label from 0 straight
  // to 31, and 30 is never shown.
  save.Coins(31);
  EXPECT_EQ(l.coins->text, "31");
}

TEST_F(CashLabels, ADestroyedLabelIsNeverCalledAgain) {
  Label l = label("Coins", true, false);
  rt.frame(1.0 / 60);
  // The whole object is destroyed, and the frame after it lets the removal finish before the next
  // write raises the event.
  rt.destroy(&l.update->gameObject());
  rt.frame(1.0 / 60);
  save.Coins(12);  // would touch freed memory if the label were still subscribed
  EXPECT_EQ(KV_SaveData::allCashUpdate.size(), 0u);
}

}  // namespace
