// The whole game under the autopilot, from a player's save, recorded once (WholeGame.Recorded,
// which ctest runs before the others of this program) and read by every test here, so the
// same game is not played over again for each check: the recording replays to the same
// lines and the same save and leaves the player's alone, and the same seed played seven
// times more side by side on a busy machine prints the same bytes and leaves the same rows.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/save_store.h"
#include "tests/e2e/game_process.h"

namespace {

namespace fs = std::filesystem;
using kerbside::test::kerbside;
using kerbside::test::readAll;
using kerbside::test::tableRows;

// The recording's folder: the player's save as it was before (start/), the save it played
// on (player/), the replay file, and what it printed.
const fs::path kRecording = KERBSIDE_WHOLE_GAME_DIR;
const std::string kWholeGame = "--autopilot --seed 11";

TEST(WholeGame, Recorded) {
  fs::remove_all(kRecording);
  {  // a player who has been here before: the replay starts from their save as it was
    auto store = engine::openSaveStore((kRecording / "start").string());
    store->setInt("coins", 40);
  }
  fs::copy(kRecording / "start", kRecording / "player", fs::copy_options::recursive);
  const auto recorded = kerbside(kWholeGame + " --save-dir " + (kRecording / "player").string() + " --record " +
                                 (kRecording / "game.replay").string());
  ASSERT_EQ(recorded.exitCode, 0) << recorded.out;
  ASSERT_NE(recorded.out.find("level 10 completed in "), std::string::npos) << recorded.out;
  std::ofstream(kRecording / "player-rows.txt", std::ios::binary)
      << tableRows(kRecording / "player" / engine::kSaveFileName);
  // Written last: the tests that read the recording take its lines as the sign it is whole.
  std::ofstream(kRecording / "lines.txt", std::ios::binary) << recorded.out;
}

/// What the recording printed and the rows it left, or a failure that says why not.
class Recording : public kerbside::test::ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    if (!fs::exists(kRecording / "lines.txt"))
      GTEST_FAIL() << "no whole game recorded in " << kRecording << ": WholeGame.Recorded runs first (ctest does that)";
    lines_ = readAll(kRecording / "lines.txt");
    rows_ = readAll(kRecording / "player-rows.txt");
  }
  std::string lines_, rows_;
};

using Replays = Recording;

TEST_F(Replays, TheWholeGameUnderTheAutopilotReplaysToTheSameLinesAndSave) {
  const auto replayed =
      kerbside("--replay " + (kRecording / "game.replay").string() + " --save-dir " + at("copy"), at("replay.err"));
  EXPECT_EQ(replayed.exitCode, 0) << readAll(at("replay.err"));
  EXPECT_EQ(replayed.out, lines_);
  EXPECT_NE(readAll(at("replay.err")).find("kerbside: replay: the same end as recorded"), std::string::npos)
      << readAll(at("replay.err"));
  EXPECT_EQ(tableRows(base_ / "copy" / engine::kSaveFileName), rows_);
  EXPECT_EQ(tableRows(kRecording / "player" / engine::kSaveFileName), rows_) << "the player's save is left alone";
}

using SameSeed = Recording;

// The advert networks' answers and the scene loads are what a busy machine used to move from
// one frame to another. Seven games on two cores keep each other waiting, so every game's
// loading and advert threads finish wherever the others leave them.
TEST_F(SameSeed, SevenMoreWholeGamesSideBySideOnABusyMachineGiveTheRecordedOutputAndSave) {
  constexpr int kRuns = 7;
  cpu_set_t cores;
  CPU_ZERO(&cores);
  ASSERT_EQ(sched_getaffinity(0, sizeof cores, &cores), 0);
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
    if (CPU_ISSET(cpu, &cores)) CPU_SET(cpu, &two), ++kept;
  ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);  // the games started below inherit it

  struct Run {
    kerbside::test::Outcome outcome;
    std::string rows;
  };
  std::vector<Run> runs(kRuns);
  std::vector<std::thread> games;
  for (int i = 0; i < kRuns; ++i) {
    const fs::path dir = base_ / std::to_string(i);
    fs::copy(kRecording / "start", dir, fs::copy_options::recursive);
    games.emplace_back([&runs, i, dir] {
      runs[i].outcome = kerbside(kWholeGame + " --save-dir " + dir.string());
      runs[i].rows = tableRows(dir / engine::kSaveFileName);
    });
  }
  for (auto& g : games) g.join();
  sched_setaffinity(0, sizeof cores, &cores);
  for (int i = 0; i < kRuns; ++i) {
    EXPECT_EQ(runs[i].outcome.exitCode, 0) << "run " << i;
    EXPECT_EQ(runs[i].outcome.out, lines_) << "run " << i;
    EXPECT_EQ(runs[i].rows, rows_) << "run " << i;
  }
}

}  // namespace
