// "Watch replay" on the level-complete panel: the drive just finished plays again from the
// save as the level started and ends as the drive did; the same panel is back afterwards
// (its Next button still takes the player on) with nothing paid twice and the save as it
// would be without watching; a recording that is broken, of another level or of another
// version of the game is refused with one line; a recording that cannot be written leaves
// the progress as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/level_recording.h"
#include "app/replay_file.h"
#include "engine/storage/save_store.h"
#include "tests/e2e/game_process.h"

namespace {

namespace fs = std::filesystem;
using kerbside::test::kerbside;
using kerbside::test::readAll;
using kerbside::test::tableRows;

// Level 1 driven by the fixture's keys; `after` runs on the complete panel.
std::string levelOneThen(const std::string& after) {
  return readAll(KERBSIDE_E2E_FIXTURES "/level1_city_bus.txt") + after;
}

using WatchReplay = kerbside::test::ScratchFolder;

TEST_F(WatchReplay, PlaysTheDriveAgainAndComesBackToTheSamePanel) {
  std::ofstream(at("watch.txt")) << levelOneThen("34 press WatchReplay\n36 press Next\n40 quit\n");
  std::ofstream(at("plain.txt")) << levelOneThen("36 press Next\n40 quit\n");
  const auto watched =
      kerbside("--level 1 --vehicle 0 --save-dir " + at("watched") + " --input " + at("watch.txt"), at("watched.err"));
  const auto plain = kerbside("--level 1 --vehicle 0 --save-dir " + at("plain") + " --input " + at("plain.txt"));
  const std::string log = readAll(at("watched.err"));
  ASSERT_EQ(watched.exitCode, 0) << watched.out << log;
  EXPECT_NE(log.find("kerbside: replay: the same drive as recorded"), std::string::npos) << log;
  EXPECT_NE(log.find("kerbside: watched the replay of level 1"), std::string::npos) << log;
  // One summary line, one payout: the replay's own run wrote nothing to this run's output.
  EXPECT_EQ(watched.out, plain.out);
  EXPECT_NE(watched.out.find("coins 0 -> 100"), std::string::npos) << watched.out;
  // Next still worked after watching (a press that finds no button fails the run), and the
  // save is as if nobody had watched.
  EXPECT_EQ(tableRows(base_ / "watched" / engine::kSaveFileName), tableRows(base_ / "plain" / engine::kSaveFileName));
}

TEST_F(WatchReplay, ARecordingThatDoesNotFitIsRefusedWithOneLine) {
  std::ofstream(at("drive.txt")) << levelOneThen("34 quit\n");
  ASSERT_EQ(kerbside("--level 1 --vehicle 0 --save-dir " + at("save") + " --input " + at("drive.txt")).exitCode, 0);
  const std::string recording = kerbside::levelReplayPath(at("save"));
  ASSERT_EQ(kerbside::checkLevelReplay(recording, 1), "");
  auto good = kerbside::loadReplay(recording);
  ASSERT_TRUE(good) << good.error();
  const std::string text = readAll(recording);

  kerbside::ReplayData otherVersion = good.value();
  otherVersion.game = "0.0.1";
  kerbside::ReplayData wholeRun = good.value();
  wholeRun.start.reset();
  std::string flipped = text;
  flipped[flipped.size() / 2] ^= 0x20;
  struct Case {
    const char* what;
    std::string file;
    int level;
  };
  const Case cases[] = {
      {"a byte changed", flipped, 1},
      {"cut short", text.substr(0, text.size() / 3), 1},
      {"not a replay", "level 1, believe me\n", 1},
      {"another level", text, 2},
      {"another version of the game", kerbside::encodeReplay(otherVersion), 1},
      {"a whole run, not a level", kerbside::encodeReplay(wholeRun), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(at("other.replay"), std::ios::binary | std::ios::trunc) << c.file;
    const std::string why = kerbside::checkLevelReplay(at("other.replay"), c.level);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    // Watching it refuses the same way and starts nothing.
    EXPECT_EQ(kerbside::watchLevelReplay(at("other.replay"), c.level, true, KERBSIDE_SCENES), why);
  }
  EXPECT_EQ(kerbside::checkLevelReplay(at("missing.replay"), 1), "No recording of this drive");
}

TEST_F(WatchReplay, ARecordingThatCannotBeWrittenLosesNoProgress) {
  // Where the recording goes stands a folder that cannot be replaced, as a full disk refuses.
  fs::create_directories(fs::path(kerbside::levelReplayPath(at("save"))) / "in-the-way");
  std::ofstream(at("drive.txt")) << levelOneThen("34 press Next\n38 quit\n");
  const auto run =
      kerbside("--level 1 --vehicle 0 --save-dir " + at("save") + " --input " + at("drive.txt"), at("run.err"));
  const std::string log = readAll(at("run.err"));
  EXPECT_EQ(run.exitCode, 0) << log;
  EXPECT_NE(run.out.find("coins 0 -> 100"), std::string::npos) << run.out;
  EXPECT_NE(log.find("kerbside: no replay of this level: cannot write the replay"), std::string::npos) << log;
  EXPECT_NE(kerbside::checkLevelReplay(kerbside::levelReplayPath(at("save")), 1), "");
  // The coins are saved and level 2 is open, as after any completion.
  const std::string rows = tableRows(base_ / "save" / engine::kSaveFileName);
  EXPECT_NE(rows.find("coins|int|100"), std::string::npos) << rows;
}

}  // namespace
