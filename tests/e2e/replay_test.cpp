// Recording a run and playing it again (the whole game's replay is in whole_game_test.cpp,
// on the one recording of it): a windowed level driven by a script, whose frames take
// whatever real time they took, replays headless to the same outcome; a folder that already
// holds a save is no place for a replay; a damaged, truncated, foreign or other-version file
// is refused with one line and exit code 2.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/save_store.h"
#include "tests/e2e/game_process.h"
#include "tests/support/runtime_fixture.h"

namespace {

namespace fs = std::filesystem;
using kerbside::test::kerbside;
using kerbside::test::readAll;
using kerbside::test::tableRows;

using Replays = kerbside::test::ScratchFolder;

TEST_F(Replays, AWindowedRunReplaysHeadlessToTheSameEnd) {
  // The window's frames last whatever real time they take, and the level selection's scene
  // load arrives when its thread is done; the replay steps through the same times, takes
  // the load at the same frame and presses the same button in the same frame.
  std::ofstream(at("showroom.txt")) << "1.0 press ContinueButton\n";
  const auto recorded = kerbside::test::kerbside("--scene KV_PlayerSelection --max-seconds 3 --save-dir " +
                                                     at("player") + " --input " + at("showroom.txt") + " --record " +
                                                     at("window.replay") + " --telemetry " + at("recorded.csv"),
                                                 "/dev/null", false);
  ASSERT_EQ(recorded.exitCode, 0) << recorded.out;
  const std::string file = readAll(at("window.replay"));
  ASSERT_NE(file.find("loop window\n"), std::string::npos);
  ASSERT_NE(file.find("arrival scene 0 "), std::string::npos) << "the level selection was loaded";
  const auto replayed =
      kerbside("--replay " + at("window.replay") + " --save-dir " + at("copy") + " --telemetry " + at("replayed.csv"),
               at("replay.err"));
  EXPECT_EQ(replayed.exitCode, 0) << readAll(at("replay.err"));
  // Step for step: the same scene from the same fixed step on, the same game time.
  const std::string rows = readAll(at("recorded.csv"));
  EXPECT_NE(rows.find(",KV_LevelSelection,"), std::string::npos);
  EXPECT_EQ(readAll(at("replayed.csv")), rows);
  EXPECT_NE(readAll(at("replay.err")).find("kerbside: replay: the same end as recorded"), std::string::npos)
      << readAll(at("replay.err"));
  EXPECT_EQ(tableRows(base_ / "copy" / engine::kSaveFileName), tableRows(base_ / "player" / engine::kSaveFileName));
}

TEST_F(Replays, ACopyFolderThatHoldsASaveIsRefused) {
  ASSERT_EQ(kerbside("--level 1 --max-seconds 1 --save-dir " + at("player") + " --record " + at("r.replay")).exitCode,
            0);
  const std::string before = tableRows(base_ / "player" / engine::kSaveFileName);
  const auto run = kerbside("--replay " + at("r.replay") + " --save-dir " + at("player"), at("err"));
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(readAll(at("err")).find("already holds a save"), std::string::npos) << readAll(at("err"));
  EXPECT_EQ(tableRows(base_ / "player" / engine::kSaveFileName), before);
}

struct BadReplay {
  const char* name;
  std::string (*damage)(std::string good);
  const char* says;
};
void PrintTo(const BadReplay& c, std::ostream* os) { *os << c.name; }

class DamagedReplay : public Replays, public ::testing::WithParamInterface<BadReplay> {};

TEST_P(DamagedReplay, IsRefusedWithOneLineAndExitTwo) {
  ASSERT_EQ(
      kerbside("--level 1 --max-seconds 1 --save-dir " + at("player") + " --record " + at("good.replay")).exitCode, 0);
  std::ofstream(at("bad.replay"), std::ios::binary) << GetParam().damage(readAll(at("good.replay")));
  const auto run = kerbside("--replay " + at("bad.replay") + " --save-dir " + at("copy"), at("err"));
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  const std::string said = readAll(at("err"));
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find(GetParam().says), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(base_ / "copy")) << "nothing else happens";
}

const BadReplay kBadReplays[] = {
    {"Foreign", [](std::string) { return std::string("PK\x03\x04 a zip file"); }, "not a kerbside replay"},
    {"Empty", [](std::string) { return std::string(); }, "not a kerbside replay"},
    {"OtherVersion", [](std::string s) { return s.replace(s.find(" 1\n"), 3, " 7\n"); },
     "a replay of version 7; this game plays version 1"},
    {"FlippedByte", [](std::string s) { return s.replace(s.find("seed ") + 5, 1, "9"); }, "checksum does not match"},
    {"Truncated", [](std::string s) { return s.substr(0, s.size() / 2); }, "truncated replay"},
    {"LastLineCut", [](std::string s) { return s.substr(0, s.size() - 3); }, "truncated replay"},
};
INSTANTIATE_TEST_SUITE_P(E2e, DamagedReplay, ::testing::ValuesIn(kBadReplays), engine::test::CaseName{});

}  // namespace
