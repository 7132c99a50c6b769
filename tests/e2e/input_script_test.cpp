// Scripted input drives the game as a person would: a hand-written script of held keys
// takes level 1 to its end; a script that does not read stops the run before it starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/storage/save_store.h"
#include "tests/e2e/game_process.h"
#include "tests/support/runtime_fixture.h"

namespace {

namespace fs = std::filesystem;

using ScriptedRun = kerbside::test::ScratchFolder;

// The run's output and the save store are checked separately: the printed coin total alone would
// not show that the progress reached the disk.
TEST_F(ScriptedRun, AHandWrittenScriptDrivesLevelOneToItsEnd) {
  const fs::path save = base_ / "save";
  const auto run = kerbside::test::kerbside("--level 1 --vehicle 0 --max-seconds 120 --save-dir " + save.string() +
                                            " --input " + KERBSIDE_E2E_FIXTURES "/level1_city_bus.txt");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("level 1 completed in "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("coins 0 -> 100"), std::string::npos) << run.out;
  // Opened only after the run has returned, from the same folder it was given, so these values are
  // what a next start would load.
  auto store = engine::openSaveStore(save.string());
  EXPECT_EQ(store->getInt("coins", 0), 100);
  EXPECT_EQ(store->getInt("Level", 0), 2);
}

TEST_F(ScriptedRun, WithoutTheKeysTheLevelIsNotFinished) {
  const fs::path script = base_ / "idle.txt";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the game reads it. It parses, so the run does start and ends at the time limit with
  // exit code 3, not the 2 of a refused script.
  std::ofstream(script) << "0.5 down Space\n";
  const auto run = kerbside::test::kerbside("--level 1 --vehicle 0 --max-seconds 30 --save-dir " +
                                            (base_ / "save").string() + " --input " + script.string());
  EXPECT_EQ(run.exitCode, 3) << run.out;
  EXPECT_NE(run.out.find("level 1 not finished in 30.0 s game time, coins 0 -> 0"), std::string::npos) << run.out;
}

struct DamagedScript {
  const char* name;
  const char* content;  // null: no file at all; "dir": a folder
  const char* says;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const DamagedScript& c, std::ostream* os) { *os << c.name; }

class DamagedInput : public ScriptedRun, public ::testing::WithParamInterface<DamagedScript> {};

TEST_P(DamagedInput, IsRefusedWithOneLineAndExitTwoBeforeTheGameStarts) {
  const DamagedScript& c = GetParam();
  const fs::path script = base_ / "script.txt";
  // A null `content` passes both branches and leaves the path absent. The null test must come
  // first, since building a std::string from null is undefined.
  if (c.content && std::string(c.content) == "dir")
    fs::create_directories(script);
  else if (c.content)
    std::ofstream(script, std::ios::binary) << c.content;
  const fs::path save = base_ / "save", err = base_ / "err.txt";
  const auto run =
      kerbside::test::kerbside("--level 1 --save-dir " + save.string() + " --input " + script.string(), err.string());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  std::ifstream in(err);
  std::stringstream text;
  text << in.rdbuf();
  const std::string said = text.str();
  // Counting newlines holds the message to a single, terminated line: an empty error file gives 0
  // and a usage text after the message gives more.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find(c.says), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(save)) << "nothing else happens: no save folder is made";
}

const DamagedScript kDamaged[] = {
    {"Missing", nullptr, "script.txt: not a file"},
    {"AFolder", "dir", "script.txt: not a file"},
    {"ABadLine", "1 down Up\n2 steer Left\n", "line 2: unknown event 'steer'"},
    {"Binary",
     "\x7f"
     "ELF\x02\x01\x01",
     "line 1: expected a time"},
    {"TruncatedLine", "1 down Up\n3 cli", "line 2: unknown event 'cli'"},
};
INSTANTIATE_TEST_SUITE_P(E2e, DamagedInput, ::testing::ValuesIn(kDamaged), engine::test::CaseName{});

}  // namespace
