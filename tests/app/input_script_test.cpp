/*
 * Feeds short scripts as text to the parser and checks either the list of events or the error.
 * Good scripts pin the kind, time, line number and arguments of the events. Faulty ones run from a
 * table, one test for each row, and must fail with a single line that contains the expected words.
 */
#include "app/input_script.h"

#include <gtest/gtest.h>

#include "tests/support/runtime_fixture.h"

namespace {

using kerbside::parseInputScript;
using Kind = kerbside::ScriptEvent::Kind;

// The script also mixes in awkward forms: a comment, a blank line, a CRLF ending, equal times on
// neighbouring lines and a last line without a newline.
TEST(InputScript, ReadsEveryVerbWithItsTimeAndLine) {
  const auto parsed = parseInputScript(
      "# a comment line\n"
      "0 down Up\n"
      "\n"
      "2.5 up up   # key names in any case, a comment after\n"
      "2.5 down left shift\n"
      "3 click 640 360\r\n"
      "4 press ContinueButton\n"
      "5 mousedown 1 2\n"
      "5 mousemove 3 4\n"
      "5 mouseup 5 6\n"
      "9 quit");
  ASSERT_TRUE(parsed) << parsed.error();
  const auto& e = parsed.value();
  // Stops the test here on a wrong count, since the checks below index up to e[8].
  ASSERT_EQ(e.size(), 9u);
  EXPECT_EQ(e[0].kind, Kind::KeyDown);
  EXPECT_EQ(e[0].key, engine::input::Key::Up);
  EXPECT_EQ(e[0].line, 2);
  EXPECT_EQ(e[1].kind, Kind::KeyUp);
  EXPECT_DOUBLE_EQ(e[1].at, 2.5);
  EXPECT_EQ(e[1].line, 4);
  // A key name may contain a space, so the words after the verb belong together.
  EXPECT_EQ(e[2].key, engine::input::Key::LeftShift);
  EXPECT_EQ(e[3].kind, Kind::Click);
  EXPECT_EQ(e[3].position, engine::Vec2(640, 360));
  EXPECT_EQ(e[4].kind, Kind::Press);
  EXPECT_EQ(e[4].button, "ContinueButton");
  EXPECT_EQ(e[5].kind, Kind::MouseDown);
  EXPECT_EQ(e[6].kind, Kind::MouseMove);
  EXPECT_EQ(e[7].kind, Kind::MouseUp);
  EXPECT_EQ(e[7].position, engine::Vec2(5, 6));
  EXPECT_EQ(e[8].kind, Kind::Quit);
}

// Having nothing to do is a success with an empty list, not an error.
TEST(InputScript, AnEmptyScriptHasNoEvents) {
  for (const char* text : {"", "\n\n", "# nothing\n"}) {
    const auto parsed = parseInputScript(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_TRUE(parsed.value().empty());
  }
}

struct BadLine {
  const char* name;
  const char* text;
  const char* says;  // part of the one-line message
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

class InputScriptFault : public ::testing::TestWithParam<BadLine> {};

TEST_P(InputScriptFault, IsOneLineNamingTheLine) {
  const auto parsed = parseInputScript(GetParam().text);
  ASSERT_FALSE(parsed);
  EXPECT_NE(parsed.error().find(GetParam().says), std::string::npos) << parsed.error();
  EXPECT_EQ(parsed.error().find('\n'), std::string::npos) << parsed.error();
}

// Each text has one fault, and `says` is matched as a substring. "NotANumber" puts a good line
// first to prove that the count reaches 2, and "TimeGoesBack" compares 4 with the 5 before it. In
// the last row the escape character must come back as '?', so a script cannot send control codes
// to the terminal through the message.
const BadLine kBadLines[] = {
    {"NoTime", "down Up", "line 1: expected a time"},
    {"NegativeTime", "-1 down Up", "line 1: expected a time"},
    {"NotANumber", "1.0 down Up\nnan down Up", "line 2: expected a time"},
    {"TooLate", "1e8 down Up", "line 1: expected a time"},
    {"TimeGoesBack", "5 down Up\n4 up Up", "line 2: time 4 comes before"},
    {"UnknownVerb", "1 jump", "line 1: unknown event 'jump'"},
    {"UnknownKey", "1 down Upp", "line 1: no key named 'Upp'"},
    {"MissingKey", "1 down", "line 1: no key named"},
    {"ClickWithOneCoordinate", "1 click 3", "line 1: click needs two pixel coordinates"},
    {"ClickOffTheScreen", "1 click -3 4", "line 1: click needs two pixel coordinates"},
    {"ClickWithTooMuch", "1 click 3 4 5", "line 1: click needs two pixel coordinates"},
    {"PressWithoutName", "1 press", "line 1: press needs the name of a button"},
    {"QuitWithWords", "1 quit now", "line 1: quit takes nothing"},
    {"ControlCharacters", "1 \x1b[2Jwipe", "unknown event '?[2Jwipe'"},
};
INSTANTIATE_TEST_SUITE_P(App, InputScriptFault, ::testing::ValuesIn(kBadLines), engine::test::CaseName{});

}  // namespace
