// Application facts: which addresses may be opened, and that opening never goes through
// a shell; memory size parsing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/runtime.h"

namespace {

// Checks which addresses may be opened, that an address reaches the viewer as a single literal
// argument, and how memory size is read. The facts are shared by the whole process and can be
// overridden by a test; they go back to their defaults when a Runtime ends. Tests that change them
// therefore create a Runtime first and let its scope undo the changes.
struct UrlCase {
  std::string url;
  bool openable;
};

class OpenUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OpenUrlTest, OnlyPlainHttpAddressesReachTheViewer) {
  engine::Runtime rt;  // resets the facts when it ends
  std::vector<std::string> launched;
  // Records the address instead of starting a viewer, so a refused one can be shown never to get
  // this far.
  engine::app::facts().launchUrl = [&](const std::string& url) -> engine::Result<void> {
    launched.push_back(url);
    return {};
  };
  const auto& c = GetParam();
  EXPECT_EQ(engine::app::isOpenableUrl(c.url), c.openable) << c.url;
  const auto r = engine::app::openUrl(c.url);
  // openUrl has to give the same verdict as isOpenableUrl for each address.
  EXPECT_EQ(r.ok(), c.openable) << c.url;
  if (c.openable) {
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], c.url);  // handed over whole, as one argument
  } else {
    EXPECT_TRUE(launched.empty());
    EXPECT_NE(r.error().find("refused"), std::string::npos);
  }
}

// The scheme is matched without regard to case and a host is required, while spaces and control
// characters are refused. Shell syntax alone is no reason to refuse. The last row's length of 20
// is 19 visible characters plus the control byte.
INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenUrlTest,
    ::testing::Values(UrlCase{"http://example.org/app", true}, UrlCase{"https://example.org/a?b=c&d=e#f", true},
                      UrlCase{"HTTPS://example.org/", true}, UrlCase{"https://user@example.org:8080/x", true},
                      UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                      UrlCase{"ftp://example.org/file", false}, UrlCase{"example.org/page", false}, UrlCase{"", false},
                      UrlCase{"http://", false}, UrlCase{"https:///path", false},
                      UrlCase{"http://example.org/a b", false}, UrlCase{"http://example.org/\nrm -rf", false},
                      UrlCase{"https://example.org/\t", false}, UrlCase{"http://example.org/;$(reboot)", true},
                      UrlCase{std::string("http://example.org/\x7f", 20), false}));

TEST(OpenUrl, ShellTextStaysOneArgumentOfTheRealViewer) {
  // The default launcher spawns xdg-open directly. Point PATH at a fake viewer that
  // records its arguments: shell syntax in the address must arrive as literal text.
  engine::Runtime rt;
  const std::string dir = ::testing::TempDir() + "/fake_viewer";
  ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
  const std::string out = dir + "/args.txt";
  // Output of an earlier run would satisfy the polling loop at once.
  std::remove(out.c_str());
  {
    FILE* f = std::fopen((dir + "/xdg-open").c_str(), "w");
    ASSERT_TRUE(f);
    // The fake viewer writes its argument count and then each argument, with a bar after each. One
    // intact argument gives 1, a bar, the address and a bar.
    std::fprintf(f, "#!/bin/sh\nprintf '%%s|' \"$#\" \"$@\" > '%s'\n", out.c_str());
    std::fclose(f);
  }
  ASSERT_EQ(std::system(("chmod +x " + dir + "/xdg-open").c_str()), 0);
  const char* oldPath = std::getenv("PATH");
  // Copied into a string because the setenv below may invalidate the pointer from getenv.
  const std::string saved = oldPath ? oldPath : "";
  setenv("PATH", (dir + ":" + saved).c_str(), 1);
  const std::string url = "http://127.0.0.1/x;touch${IFS}" + dir + "/pwned&y=$(id)";
  const auto r = engine::app::openUrl(url);
  // Restored before the first check that can leave the test, so that later tests get the real
  // PATH.
  setenv("PATH", saved.c_str(), 1);
  ASSERT_TRUE(r.ok()) << r.error();
  std::string got;
  // At most 500 tries with 10 ms between them, so about 5 s before it gives up.
  for (int i = 0; i < 500 && got.empty(); ++i) {  // the viewer runs in its own process
    if (FILE* f = std::fopen(out.c_str(), "r")) {
      char buf[512] = {};
      const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
      std::fclose(f);
      // The script ends its output with a bar, so a file that is still empty is read again.
      if (n > 0 && buf[n - 1] == '|') got.assign(buf, n);
    }
    if (got.empty()) usleep(10000);
  }
  EXPECT_EQ(got, "1|" + url + "|");
  EXPECT_NE(access((dir + "/pwned").c_str(), F_OK), 0);
}

TEST(AppFacts, MemTotalIsReadInMegabytes) {
  struct Case {
    const char* text;
    int mb;
  };
  // Kilobytes are divided by 1024 and rounded down: 16303520 / 1024 is 15921.4, so 15921. A
  // missing line, a value that is not a number or another unit gives 0.
  const Case cases[] = {
      {"MemTotal:        1572864 kB\nMemFree: 10 kB\n", 1536},
      {"MemFree: 10 kB\nMemTotal: 1571840 kB\n", 1535},
      {"MemTotal: 16303520 kB\n", 15921},
      {"MemFree: 10 kB\n", 0},
      {"MemTotal: lots kB\n", 0},
      {"MemTotal: 1024 MB\n", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::app::parseMemTotalMB(c.text), c.mb) << c.text;
  EXPECT_GT(engine::app::systemMemorySize(), 0);  // this machine's own /proc/meminfo
}

TEST(AppFacts, OverridesLastUntilTheRuntimeEnds) {
  {
    engine::Runtime rt;
    engine::app::facts().systemMemoryMB = [] { return 1535; };
    engine::app::facts().platform = engine::app::Platform::Android;
    engine::app::facts().identifier = "com.example.other";
    EXPECT_EQ(engine::app::systemMemorySize(), 1535);
    EXPECT_EQ(engine::app::platform(), engine::app::Platform::Android);
    EXPECT_EQ(engine::app::identifier(), "com.example.other");
    // quit only records the request and the code on the runtime, so the test carries on and can
    // read both.
    engine::app::quit(3);
    EXPECT_TRUE(rt.quitRequested());
    EXPECT_EQ(rt.exitCode(), 3);
  }
  // The runtime ended at the brace above, so the real memory size is read again; the check assumes
  // that this machine does not have exactly 1535 MB.
  EXPECT_NE(engine::app::systemMemorySize(), 1535);
  EXPECT_EQ(engine::app::platform(), engine::app::Platform::Desktop);
  EXPECT_EQ(engine::app::identifier(), "com.kerbside.game");
  EXPECT_EQ(engine::app::version(), KERBSIDE_VERSION);
}

}  // namespace
