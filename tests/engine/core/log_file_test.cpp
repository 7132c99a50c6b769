// The log file: what goes to stderr goes there too, with its time; it is rotated at 1 MiB
// with three old files kept, and it is never opened through a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"

namespace {
namespace fs = std::filesystem;

// Gives each test an empty folder of its own and a log with no lines in it. The log is reached
// through free functions, so its state is shared by the whole test program: the destructor closes
// the file before its folder is removed, then puts the verbose and echo settings back for the next
// test.
class LogFileTest : public ::testing::Test {
 protected:
  LogFileTest() {
    std::string pattern = (fs::temp_directory_path() / "kerbside-log-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X in the buffer it is given, so the pattern has
    // to be a writable string.
    dir_ = mkdtemp(pattern.data());
    engine::log::setEcho(false);
    engine::log::clear();
  }
  ~LogFileTest() override {
    engine::log::closeFile();
    engine::log::setVerbose(false);
    engine::log::setEcho(true);
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name = "kerbside.log") const { return (dir_ / name).string(); }
  // A file that cannot be opened reads as an empty string.
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir_;
};

TEST_F(LogFileTest, TakesEveryLineThatGoesToStderrAndDebugOnlyWhenVerbose) {
  ASSERT_TRUE(engine::log::openFile(path("state/kerbside.log")));  // the folder is made
  engine::log::info("level 1 started");
  engine::log::error("save: cannot write");
  engine::log::console("kerbside: no scenes folder at /nowhere");
  engine::log::debug("folders: hidden");
  engine::log::setVerbose(true);
  engine::log::debug("folders: shown");
  engine::log::closeFile();
  engine::log::info("after the close");

  const std::string text = read(path("state/kerbside.log"));
  // The Z ends the time stamp, so each entry pins the text right after it: error and debug put a
  // prefix there, info and console do not.
  for (const char* line : {"Z level 1 started\n", "Z error: save: cannot write\n",
                           "Z kerbside: no scenes folder at /nowhere\n", "Z debug: folders: shown\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " missing from\n" << text;
  EXPECT_EQ(text.find("hidden"), std::string::npos);
  EXPECT_EQ(text.find("after the close"), std::string::npos);
  EXPECT_EQ(text.rfind("20", 0), 0u) << "each line starts with its UTC time: " << text;
}

TEST_F(LogFileTest, RotatesAtOneMebibyteKeepingThreeOldFiles) {
  ASSERT_TRUE(engine::log::openFile(path()));
  const std::string line(1000, 'x');
  // 5500 lines of more than 1000 bytes make over 5.5 million bytes, while four files of 1 MiB hold
  // 4,194,304, so the oldest lines have to be dropped.
  for (int i = 0; i < 5 * 1100; ++i) engine::log::info(std::to_string(i) + " " + line);
  engine::log::closeFile();
  for (const char* name : {"kerbside.log", "kerbside.log.1", "kerbside.log.2", "kerbside.log.3"}) {
    ASSERT_TRUE(fs::exists(path(name))) << name;
    EXPECT_LE(fs::file_size(path(name)), 1u << 20) << name;
  }
  EXPECT_FALSE(fs::exists(path("kerbside.log.4")));
  // The newest lines are in the file itself, the ones before in .1.
  EXPECT_NE(read(path()).find("Z 5499 "), std::string::npos);
  EXPECT_EQ(read(path("kerbside.log.1")).find("Z 5499 "), std::string::npos);
}

TEST_F(LogFileTest, ALinkOrAPipeInItsPlaceIsLeftAloneWithOneLine) {
  const std::string elsewhere = path("elsewhere.txt");
  std::ofstream(elsewhere) << "not a log";
  fs::create_symlink(elsewhere, path());
  // Opening a pipe for writing normally blocks until it has a reader, and this one has none, so a
  // plain open would hang here.
  mkfifo(path("pipe.log").c_str(), 0644);
  for (const std::string& p : {path(), path("pipe.log")}) {
    // Emptied on each pass so that the count of one below is for this path alone.
    engine::log::clear();
    EXPECT_FALSE(engine::log::openFile(p)) << p;
    ASSERT_EQ(engine::log::lines().size(), 1u);
    EXPECT_NE(engine::log::lines()[0].text.find("cannot write the log file"), std::string::npos);
    // A refused file must not stop the logging, and this line must not reach elsewhere.txt through
    // the link either.
    engine::log::info("still logged");
  }
  EXPECT_EQ(read(elsewhere), "not a log");
}

TEST(ShortLine, KeepsTheStartAndTheEndOfALongRefusalOnOneLine) {
  struct Case {
    std::string text, expected;
  };
  const std::string longPath = "/tmp/" + std::string(300, 'p') + "/Scene.json";
  // Control characters become question marks. 200 characters pass whole; 300 are cut to the first
  // 65, three dots and the last 132, which makes 200 again.
  const Case cases[] = {
      {"scene X not loaded: no such file", "scene X not loaded: no such file"},
      {"two\nlines\x1b", "two?lines?"},
      {std::string(200, 'a'), std::string(200, 'a')},
      {std::string(150, 'a') + std::string(150, 'b'), std::string(65, 'a') + "..." + std::string(132, 'b')},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::log::shortLine(c.text), c.expected);
  // 674 characters go in. The path fills the middle twice, so the cut must still leave the opening
  // words and the reason at the end.
  const std::string cut =
      engine::log::shortLine("scene " + longPath + " not loaded: " + longPath + ": too many small values");
  EXPECT_EQ(cut.size(), 200u);
  EXPECT_EQ(cut.rfind("scene /tmp/ppp", 0), 0u) << cut;
  EXPECT_TRUE(cut.ends_with(": too many small values")) << cut;
}

}  // namespace
