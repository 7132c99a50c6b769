// What a faulty scene file reports: one line per fault, naming the file, the object path and
// the component field (with list and record positions), while the sound rest still loads.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/scene/scene_file.h"
#include "engine/scene/scene_preparer.h"
#include "scene_test_support.h"
#include "test_classes.h"
#include "tests/support/runtime_fixture.h"

namespace {
using engine::scene::SceneFile;

// A scene "T" with a sound sign (id "sign") beside the objects under test.
std::string sceneWith(const std::string& objects, const std::string& extra = "") {
  // The pieces are spliced in as raw JSON. `extra` lands before "objects", so a caller that passes
  // one must end it with a comma, as in `"format": 1, `. `objects` follows the sign's comma, so it
  // must hold at least one object or the text stops being valid JSON.
  return R"({"scene": "T", )" + extra + R"("objects": [{"id": "sign", "name": "Sign"}, )" + objects + "]}";
}

// One row is one fault in an otherwise sound scene. The text has to contain an object named Sign,
// because the test looks it up afterwards, and `expected` is compared as the complete line, not as
// a part of it.
struct Fault {
  const char* name;
  std::string text;      // the whole scene file
  std::string expected;  // its one problem line
};
// googletest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// Fault. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

// Puts the given fields on a Probe of an object "Bus", which is why so many expected lines start
// with `Bus: Probe.` and then the field. The object gets no id, so nothing else in a scene can
// refer to it.
std::string probe(const std::string& fields) {
  return R"({"name": "Bus", "components": [{"type": "Probe", "fields": {)" + fields + "}}]}";
}

// Positions in the expected paths count from zero: in `"targets": ["sign", "gone"]` the bad entry
// is `targets[1]`. A wrong value is echoed as compact JSON, so `[1, 2]` comes back as `[1,2]`,
// `1e300` as `1e+300`, and text keeps its quotes. In ParentCycle only A is reported, since cutting
// one link already opens the loop. WrongSceneName spells out its whole text because `sceneWith`
// always declares scene "T".
const Fault kFaults[] = {
    // unknown types, fields and keys
    {"UnknownComponentType", sceneWith(R"({"name": "Bus", "components": [{"type": "Rocket"}]})"),
     "scenes/T.json: Bus: unknown component type 'Rocket'"},
    {"UnknownField", sceneWith(probe(R"("colour": 1)")), "scenes/T.json: Bus: Probe.colour: no such field"},
    {"UnknownRecordField", sceneWith(probe(R"("stop": {"lable": "x"})")),
     "scenes/T.json: Bus: Probe.stop.lable: Stop has no field 'lable'"},
    {"UnknownObjectKey", sceneWith(R"({"name": "Bus", "colour": "red"})"), "scenes/T.json: Bus: unknown key 'colour'"},
    {"UnknownComponentKey", sceneWith(R"({"name": "Bus", "components": [{"type": "Marker", "enable": false}]})"),
     "scenes/T.json: Bus: Marker: unknown key 'enable'"},
    {"UnknownAssetKind", sceneWith("{\"name\": \"Bus\"}", R"("assets": {"sounds": {}}, )"),
     "scenes/T.json: assets: unknown asset kind 'sounds'"},
    {"UnknownEnumValue", sceneWith(probe(R"("mood": "Happy")")),
     "scenes/T.json: Bus: Probe.mood: 'Happy' is not a value of Mood"},
    {"EnumInAListByNumber", sceneWith(probe(R"("moods": ["Calm", 5])")),
     "scenes/T.json: Bus: Probe.moods[1]: expected a value name of Mood, found 5"},
    {"UnknownListenerOperation",
     sceneWith(probe(R"("onDone": [{"target": "sign", "component": "Probe", "operation": "Fly"}])")),
     "scenes/T.json: Bus: Probe.onDone[0]: Probe has no operation 'Fly'"},
    {"UnknownListenerComponent",
     sceneWith(probe(R"("onDone": [{"target": "sign", "component": "Rocket", "operation": "Fly"}])")),
     "scenes/T.json: Bus: Probe.onDone[0]: listener names unknown component type 'Rocket'"},
    // dangling references
    {"DanglingObjectRef", sceneWith(probe(R"("target": "nowhere")")),
     "scenes/T.json: Bus: Probe.target: no object with id 'nowhere'"},
    {"DanglingRefInAList", sceneWith(probe(R"("targets": ["sign", "gone"])")),
     "scenes/T.json: Bus: Probe.targets[1]: no object with id 'gone'"},
    {"DanglingRefInARecordInAList", sceneWith(probe(R"("stops": [{}, {"place": "gone"}])")),
     "scenes/T.json: Bus: Probe.stops[1].place: no object with id 'gone'"},
    {"ComponentRefToAnObjectWithout", sceneWith(probe(R"("peer": "sign")")),
     "scenes/T.json: Bus: Probe.peer: object 'Sign' has no Probe component"},
    {"DanglingListenerTarget",
     sceneWith(probe(R"("onDone": [{"target": "gone", "component": "Probe", "operation": "Bump"}])")),
     "scenes/T.json: Bus: Probe.onDone[0]: no object with id 'gone'"},
    {"DanglingListenerObjectArgument",
     sceneWith(probe(
         R"("onDone": [{"target": "sign", "component": "Probe", "operation": "Aim", "arg": {"object": "gone"}}])")),
     "scenes/T.json: Bus: Probe.onDone[0]: no object with id 'gone'"},
    {"UnknownAsset", sceneWith(probe(R"("paint": "Blue")")),
     "scenes/T.json: Bus: Probe.paint: no Paint asset named 'Blue'"},
    {"DanglingParent", sceneWith(R"({"name": "Bus", "parent": "gone"})"),
     "scenes/T.json: Bus: parent: no object with id 'gone'; placed at the scene root"},
    // wrong kinds and shapes
    {"FractionForAnInt", sceneWith(probe(R"("count": 2.5)")),
     "scenes/T.json: Bus: Probe.count: expected a whole number in range, found 2.5"},
    {"HugeNumberForAnInt", sceneWith(probe(R"("count": 1e300)")),
     "scenes/T.json: Bus: Probe.count: expected a whole number in range, found 1e+300"},
    {"HugeNumberForAFloat", sceneWith(probe(R"("speed": 1e300)")),
     "scenes/T.json: Bus: Probe.speed: expected a number in the range of a float, found 1e+300"},
    {"TextForABool", sceneWith(probe(R"("flag": "yes")")),
     "scenes/T.json: Bus: Probe.flag: expected true or false, found \"yes\""},
    {"ShortVector", sceneWith(probe(R"("offset": [1, 2])")),
     "scenes/T.json: Bus: Probe.offset: expected a list of 3 numbers, found [1,2]"},
    {"ColourOfFiveNumbers", sceneWith(probe(R"("tint": [1, 1, 1, 1, 1])")),
     "scenes/T.json: Bus: Probe.tint: expected a list of 3 or 4 numbers, found [1,1,1,1,1]"},
    {"ListenerArgumentTooLargeForAnInt",
     sceneWith(
         probe(R"("onDone": [{"target": "sign", "component": "Probe", "operation": "SetCount", "arg": 3000000000}])")),
     "scenes/T.json: Bus: Probe.onDone[0]: listener argument 3000000000 is out of the int range"},
    {"BadPosition", sceneWith(R"({"name": "Bus", "position": [1, "x", 3]})"),
     "scenes/T.json: Bus: 'position' must be a list of 3 numbers, found [1,\"x\",3]"},
    {"ObjectWithoutAName", sceneWith(R"({"id": "bus"})"), "scenes/T.json: GameObject: missing required key 'name'"},
    {"DuplicateId", sceneWith(R"({"id": "sign", "name": "Bus"})"),
     "scenes/T.json: Bus: duplicate id 'sign'; the first object with it keeps it"},
    {"ParentCycle", sceneWith(R"({"id": "a", "name": "A", "parent": "b"}, {"id": "b", "name": "B", "parent": "a"})"),
     "scenes/T.json: A: parent 'b' makes a cycle; placed at the scene root"},
    {"WrongSceneName", R"({"scene": "Other", "objects": [{"id": "sign", "name": "Sign"}]})",
     "scenes/T.json: declares scene 'Other' but is the file of 'T'"},
    // a fault deep in the tree names the whole path
    {"FaultInANestedChild",
     sceneWith(
         R"({"name": "Bus", "children": [{"name": "Door", "children": [{"name": "Hinge", "components": [{"type": "Rocket"}]}]}]})"),
     "scenes/T.json: Bus/Door/Hinge: unknown component type 'Rocket'"},
    // names and keys from the file cannot split a problem line (control bytes are escaped)
    {"NewlinesInANameAndAKey", sceneWith(R"({"name": "Bus\nStop", "col\nour\u001b": 1})"),
     R"(scenes/T.json: Bus\nStop: unknown key 'col\nour\x1b')"},
    {"NewlineInAFieldName", sceneWith(probe(R"("col\nour": 1)")),
     R"(scenes/T.json: Bus: Probe.col\nour: no such field)"},
};

// The parameter comes from WithParamInterface rather than TestWithParam, because RuntimeTest
// already brings the googletest base class and a second one would clash.
class SceneFault : public engine::test::RuntimeTest, public ::testing::WithParamInterface<Fault> {
 protected:
  // googletest builds a new fixture for each case, so this runs once per row and before the test
  // body parses anything. Probe and Marker must be known by then, or their sound fields would be
  // reported as faults too.
  SceneFault() { scenetest::registerTestClasses(); }
};

// A fault inside an object does not make the parse fail: the result must hold a file, and the
// fault is read from its problem list. The list is compared after `instantiate`, so it covers both
// reading and building.
TEST_P(SceneFault, IsReportedOnOneLineAndLogged) {
  auto parsed = SceneFile::parse(GetParam().text, "scenes/T.json", "T");
  ASSERT_TRUE(parsed) << parsed.error();
  parsed.value()->instantiate(rt());
  // Comparing whole vectors also catches a second line caused by the same fault, which a search
  // for the expected text would let through.
  EXPECT_EQ(parsed.value()->problems(), std::vector<std::string>{GetParam().expected});
  // The log must hold the same single line, so a fault found while parsing and one found while
  // building are both logged exactly once.
  EXPECT_EQ(errors(), std::vector<std::string>{GetParam().expected});
  EXPECT_NE(rt().findObject("Sign"), nullptr);  // the sound part loads all the same
}

// googletest requires the names from the generator in the last argument to be unique and made of
// letters, digits and underscores, so a new row needs a name of that form.
INSTANTIATE_TEST_SUITE_P(Files, SceneFault, ::testing::ValuesIn(kFaults), engine::test::CaseName{});

// The same setup without a parameter, so that plain TEST_F cases can use it and HostileScene can
// add a parameter type of its own.
class SceneFaults : public engine::test::RuntimeTest {
 protected:
  SceneFaults() { scenetest::registerTestClasses(); }
};

// Mixes sound and faulty parts inside one object and even inside one list, to show how small the
// piece is that a fault takes away.
TEST_F(SceneFaults, EveryFaultOfAFileIsReportedAndTheSoundRestLoads) {
  const std::string text = sceneWith(
      R"({"name": "Bus", "components": [
            {"type": "Rocket"},
            {"type": "Probe", "fields": {"colour": 1, "target": "gone", "count": 9, "targets": ["x", "sign", "y"]}},
            {"type": "Marker", "fields": {"value": 4}}]},
         {"name": "Van", "components": [{"type": "Jet"}]})");
  auto parsed = SceneFile::parse(text, "scenes/T.json", "T");
  ASSERT_TRUE(parsed);
  parsed.value()->instantiate(rt());
  // The order matters. Van's unknown type comes before the bad references of Bus, although Bus
  // stands first in the file: references may name objects further down, so they are resolved only
  // after the components and fields of all objects have been read.
  EXPECT_EQ(errors(), (std::vector<std::string>{
                          "scenes/T.json: Bus: unknown component type 'Rocket'",
                          "scenes/T.json: Bus: Probe.colour: no such field",
                          "scenes/T.json: Van: unknown component type 'Jet'",
                          "scenes/T.json: Bus: Probe.target: no object with id 'gone'",
                          "scenes/T.json: Bus: Probe.targets[0]: no object with id 'x'",
                          "scenes/T.json: Bus: Probe.targets[2]: no object with id 'y'",
                      }));
  engine::GameObject* bus = rt().findObject("Bus");
  ASSERT_NE(bus, nullptr);
  ASSERT_NE(bus->getComponent<scenetest::Probe>(), nullptr);
  // `count` sits in the same "fields" record as an unknown field and a dangling reference, so
  // neither may discard the component or the values beside it.
  EXPECT_EQ(bus->getComponent<scenetest::Probe>()->count, 9);
  // The unresolved entries around it keep their places. If entry 0 were dropped, "sign" would move
  // from index 1 to index 0.
  EXPECT_EQ(bus->getComponent<scenetest::Probe>()->targets[1].get(), rt().findObject("Sign"));
  EXPECT_EQ(bus->getComponent<scenetest::Marker>()->value, 4);
  // Van loses its only component, yet the object itself is still created.
  EXPECT_NE(rt().findObject("Van"), nullptr);
}

TEST_F(SceneFaults, AFileThatIsNoSceneFailsWholeWithOneLine) {
  // `expected` is only the start of the error, since the text after "malformed JSON: " is detail
  // that these cases leave open.
  struct Case {
    const char* text;
    const char* expected;
  };
  // Line and column count from 1. In the first text the second line is ` "objects": [}`, where the
  // list opens at column 13 and the stray brace stands at column 14, hence 2:14. An empty file
  // fails at its very start, 1:1.
  const Case cases[] = {
      {"{\"scene\": \"T\",\n \"objects\": [}", "scenes/T.json:2:14: malformed JSON: "},
      {"[1, 2]", "scenes/T.json: the root must be an object, found [1,2]"},
      {"", "scenes/T.json:1:1: malformed JSON: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = SceneFile::parse(c.text, "scenes/T.json", "T");
    ASSERT_FALSE(parsed);
    // `rfind` with position 0 can match only at the start of the string, so this is a prefix test
    // that does not scan the rest.
    EXPECT_EQ(parsed.error().rfind(c.expected, 0), 0u) << parsed.error();
    // The first text contains a line break itself, so an error that quoted its input unescaped
    // would spill over onto a second line.
    EXPECT_EQ(parsed.error().find('\n'), std::string::npos) << parsed.error();
  }
}

// A file without "format" is of format 1, as every file written before the key; a file of
// a newer format (or a format that is no whole number from 1) is refused whole, by both
// ways in: the text and an already-read document.
TEST_F(SceneFaults, TheFormatKeyIsCheckedAndAFileWithoutItIsFormatOne) {
  struct Case {
    const char* format;   // the key and its value, "" for none
    const char* refusal;  // "" when the file loads
  };
  // 9000000000 does not fit in 32 bits. Narrowed to 32 bits it would become 410065408, so the
  // expected message also shows that the number is kept in full.
  const Case cases[] = {
      {"", ""},
      {R"("format": 1, )", ""},
      {R"("format": 2, )", "scenes/T.json: scene format 2 is newer than this build reads (up to format 1)"},
      {R"("format": 9000000000, )",
       "scenes/T.json: scene format 9000000000 is newer than this build reads (up to format 1)"},
      {R"("format": 0, )", "scenes/T.json: 'format' must be a whole number from 1, found 0"},
      {R"("format": 1.5, )", "scenes/T.json: 'format' must be a whole number from 1, found 1.5"},
      {R"("format": "1", )", "scenes/T.json: 'format' must be a whole number from 1, found \"1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const std::string text = sceneWith(R"({"name": "Bus"})", c.format);
    auto parsed = SceneFile::parse(text, "scenes/T.json", "T");
    // This `parse` throws on malformed text, so every row must be valid JSON and wrong only in its
    // format value.
    auto fromDocument = SceneFile::fromJson(nlohmann::json::parse(text), "scenes/T.json", "T");
    // Tests the first character: an empty refusal means that the file is expected to load.
    if (*c.refusal) {
      ASSERT_FALSE(parsed);
      EXPECT_EQ(parsed.error(), c.refusal);
      // `fromJson` hands back a file even when it refuses the document, so the refusal shows up as
      // its single problem and an empty object list instead of an error.
      EXPECT_EQ(fromDocument->problems(), std::vector<std::string>{c.refusal});
      EXPECT_TRUE(fromDocument->objects().empty());
    } else {
      ASSERT_TRUE(parsed) << parsed.error();
      // googletest evaluates the streamed message only when the check fails, so `front()` is never
      // called on an empty list here.
      EXPECT_TRUE(parsed.value()->problems().empty()) << parsed.value()->problems().front();
      EXPECT_TRUE(fromDocument->problems().empty());
      parsed.value()->instantiate(rt());
      EXPECT_NE(rt().findObject("Bus"), nullptr);
    }
  }
}

// ---- hostile sizes: files made to exhaust memory, the stack or the log

std::string repeated(const std::string& piece, size_t times, const std::string& separator = ",") {
  // The separator goes before each piece but the first: "7" three times gives `7,7,7`, and zero
  // times gives an empty string. The reserve counts one separator too many, which spares the large
  // cases repeated reallocation.
  std::string out;
  out.reserve((piece.size() + separator.size()) * times);
  for (size_t i = 0; i < times; ++i) out += (i ? separator : "") + piece;
  return out;
}

// `depth` objects, each the only child of the one before.
std::string nestedChildren(size_t depth) {
  // Depth 2 gives `{"name": "n", "children": [{"name": "n", "children": []}]}`. Each object adds
  // two JSON levels, its own braces and its list, so a limit on nesting is reached at about half
  // as many objects.
  std::string closing;
  for (size_t i = 0; i < depth; ++i) closing += "]}";
  return repeated(R"({"name": "n", "children": [)", depth, "") + closing;
}

// Every object of the active scene, counted without recursion.
size_t objectCount(const engine::Scene& scene) {
  // The vector serves as the stack of objects still to visit, so a deep hierarchy uses heap memory
  // instead of call frames. Each object is counted when it is taken off, and the order does not
  // affect the total.
  std::vector<engine::GameObject*> open(scene.roots().begin(), scene.roots().end());
  size_t count = 0;
  while (!open.empty()) {
    engine::GameObject* o = open.back();
    open.pop_back();
    ++count;
    for (engine::GameObject* child : o->children()) open.push_back(child);
  }
  return count;
}

// `count` top-level objects chained by "parent" ids: o1 under o0, o2 under o1, ...; with
// `ring` the first hangs under the last as well.
std::string parentChain(size_t count, bool ring) {
  // The objects stand side by side in the text, so the JSON stays shallow and passes the nesting
  // limit. The depth arises only when the parent ids are resolved, which is the path these cases
  // exercise.
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    // For a count of 3 the parents of o0, o1 and o2 are o2, o0 and o1. The first one is written
    // out only for a ring. Taking it separately also keeps `i - 1` from wrapping around at zero.
    const size_t parent = i == 0 ? count - 1 : i - 1;
    const std::string id = "o" + std::to_string(i);
    out += std::string(i ? "," : "") + R"({"id": ")" + id + R"(", "name": ")" + id + "\"";
    if (i > 0 || ring) out += R"(, "parent": "o)" + std::to_string(parent) + "\"";
    out += "}";
  }
  return out;
}

// `text` is a function so that megabytes of JSON are not built for all rows when the program
// starts. When `wholeFileFails` is set, `fragment` must be the entire error and `objectsAtLeast`
// is not read; otherwise `fragment` need only occur within one problem line.
struct Hostile {
  const char* name;
  std::function<std::string()> text;  // the whole scene file, made when the case runs
  bool wholeFileFails;                // else the sound part loads
  std::string fragment;               // in the error, or in one of the problem lines
  size_t objectsAtLeast;              // objects the runtime holds after a load
};
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

// The object counts include the sign: 5000 chained objects make 5001. In that chain o0 to o99 fill
// 100 levels, so o100 is the first one too deep. With 100000 faults and 100 of them listed, 99900
// remain for the closing line. A million numbers take about 2 MB of text, and 7 times that plus 16
// MiB is about 29.4 MiB, reported as 30.
const Hostile kHostile[] = {
    // a recursive reader of any kind would run out of stack on these
    {"AMillionNestedLists",
     [] {
       // The brackets are balanced, so the text is valid JSON and depth is the only reason to
       // refuse it.
       return sceneWith(R"({"name": "Bus"})",
                        R"("x": )" + std::string(1000000, '[') + std::string(1000000, ']') + ", ");
     },
     true, "scenes/T.json: nested deeper than 128 levels", 0},
    {"TenThousandNestedChildren", [] { return sceneWith(nestedChildren(10000)); }, true,
     "scenes/T.json: nested deeper than 128 levels", 0},
    {"AChainOfFiveThousandParents", [] { return sceneWith(parentChain(5000, false)); }, false,
     "o100: deeper than 100 levels; placed at the scene root", 5001},
    {"ARingOfThreeThousandParents", [] { return sceneWith(parentChain(3000, true)); }, false,
     "makes a cycle; placed at the scene root", 3001},
    // Objects of a few bytes each would take many times the file's size in memory: the
    // objects past what the file's budget allows are left out.
    {"ARingOfTenThousandParents", [] { return sceneWith(parentChain(10000, true)); }, false,
     "scenes/T.json: its objects would take more than 14 MiB on top of the file to read; the rest are left out", 5000},
    // Small values take many times their text: such a file is refused before its document is whole.
    {"TwoHundredThousandObjects",
     [] { return sceneWith(repeated(R"({"name": "o"})", engine::scene::kMaxSceneObjects)); }, true,
     "scenes/T.json: its values would take more than 35 MiB to read (7 times its size plus 16 MiB); too many small "
     "values",
     0},
    {"AHundredThousandNumbersInAList", [] { return sceneWith(probe(R"("ints": [)" + repeated("7", 100000) + "]")); },
     false, "", 2},
    {"AMillionNumbersInAList", [] { return sceneWith(probe(R"("ints": [)" + repeated("7", 1000000) + "]")); }, true,
     "scenes/T.json: its values would take more than 30 MiB to read (7 times its size plus 16 MiB); too many small "
     "values",
     0},
    {"AHundredThousandFaultsInAList", [] { return sceneWith(probe(R"("ints": [)" + repeated("\"x\"", 100000) + "]")); },
     false, "scenes/T.json: 99900 more problems not listed", 2},
    {"AMillionUnknownKeys",
     [] {
       // Numbered keys make each one distinct, so none can replace another as a duplicate and all
       // million count as separate faults.
       std::string keys;
       for (int i = 0; i < 1000000; ++i) keys += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": 0";
       return sceneWith(R"({"name": "Bus", )" + keys + "}");
     },
     false, "scenes/T.json: 999900 more problems not listed", 2},
    {"AHugeName", [] { return sceneWith(R"({"name": ")" + std::string(1 << 20, 'n') + R"(", "colour": 1})"); }, false,
     "unknown key 'colour'", 2},
};

class HostileScene : public SceneFaults, public ::testing::WithParamInterface<Hostile> {};

// Checks that the cost of a bad file stays bounded: either one error and nothing built, or a
// loaded scene with a capped list of problems. The one line allowed beyond the cap is the closing
// "more problems not listed".
TEST_P(HostileScene, FailsWholeOrLoadsTheSoundPartWithAFewLines) {
  const Hostile& c = GetParam();
  auto parsed = SceneFile::parse(c.text(), "scenes/T.json", "T");
  if (c.wholeFileFails) {
    ASSERT_FALSE(parsed);
    // An exact comparison, so nothing of the huge input may be appended to the message.
    EXPECT_EQ(parsed.error(), c.fragment);
    return;
  }
  ASSERT_TRUE(parsed) << parsed.error();
  parsed.value()->instantiate(rt());
  const auto& problems = parsed.value()->problems();
  // However many faults a file holds, the log gets a bounded number of lines.
  EXPECT_LE(problems.size(), engine::scene::kMaxProblemLines + 1);
  // The cap has to hold for the log as well, so the two counts must agree even when faults were
  // left out of the list.
  EXPECT_EQ(errors().size(), problems.size());
  // With no problems the loop below never runs, so a case that expects none has to be settled
  // here.
  bool found = c.fragment.empty() && problems.empty();
  for (const std::string& p : problems) {
    EXPECT_EQ(p.find('\n'), std::string::npos);
    found = found || p.find(c.fragment) != std::string::npos;
  }
  EXPECT_TRUE(found) << (problems.empty() ? "no problems" : problems.front());
  EXPECT_NE(rt().findObject("Sign"), nullptr);
  ASSERT_NE(rt().activeScene(), nullptr);
  // A lower bound, because the budget case leaves out some of its objects and does not fix how
  // many remain.
  EXPECT_GE(objectCount(*rt().activeScene()), c.objectsAtLeast);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileScene, ::testing::ValuesIn(kHostile), engine::test::CaseName{});

TEST_F(SceneFaults, AFileThatFailsWholeLeavesThePreviousSceneActive) {
  scenetest::ScenesDir dir;
  dir.write("Depot.json", scenetest::kDepotScene);
  // Valid JSON, but 200 nested children make more than 400 levels, well past the limit of 128.
  dir.write("T.json", sceneWith(nestedChildren(200)));
  // The text breaks off after a complete object. A loader that created objects while reading would
  // already have made "Half", which the last check of the loop rules out.
  dir.write("U.json", R"({"scene": "U", "objects": [{"name": "Half"}, )");
  rt().setScenePreparer(engine::scene::sceneFilePreparer(dir.path()));
  ASSERT_TRUE(rt().loadSceneNow("Depot"));
  // Both files go through the direct and the asynchronous load against the same running Depot, so
  // each failure must also leave things fit for the next attempt. The first entry spells out
  // `std::pair` because the other braces take their type from it.
  for (const auto& [name, async] : {std::pair{"T", false}, {"U", false}, {"T", true}, {"U", true}}) {
    SCOPED_TRACE(std::string(name) + (async ? ", read off the main thread" : ""));
    // Each round expects exactly one error, so the lines of the round before must go first.
    clearLog();
    if (async) {
      auto op = rt().loadSceneAsync(name);
      // The file is read on a loader thread: a bound against a hang, not a speed target.
      for (int i = 0; i < 10000 && !op->isDone(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        step();
      }
      // A failed load must also count as done; otherwise code waiting on `isDone` would wait
      // forever.
      ASSERT_TRUE(op->isDone());
      EXPECT_TRUE(op->failed());
    } else {
      EXPECT_FALSE(rt().loadSceneNow(name));
    }
    ASSERT_EQ(errors().size(), 1u);
    // Only the start is compared, since the reason that follows differs: T is nested too deep and
    // U is cut short.
    EXPECT_EQ(errors()[0].rfind(std::string("scene ") + name + " not loaded: scenes/" + name + ".json", 0), 0u)
        << errors()[0];
    EXPECT_EQ(rt().activeSceneName(), "Depot");
    EXPECT_NE(rt().findObject("Depot"), nullptr);
    EXPECT_EQ(rt().findObject("Sign")->parent()->name(), "Stop");  // the depot's own sign, not the file's
    EXPECT_EQ(rt().findObject("Half"), nullptr);
  }
}

// The counterpart of a file that fails whole: a fault in one field still lets the load by name
// succeed and makes the new scene active.
TEST_F(SceneFaults, AFaultyFileLoadedByNameLogsItsLinesAndStillLoads) {
  scenetest::ScenesDir dir;
  dir.write("T.json", sceneWith(probe(R"("target": "gone")")));
  rt().setScenePreparer(engine::scene::sceneFilePreparer(dir.path()));
  EXPECT_TRUE(rt().loadSceneNow("T"));
  // The complete log is compared, so loading through the preparer must neither repeat the line nor
  // add one of its own.
  EXPECT_EQ(errors(), std::vector<std::string>{"scenes/T.json: Bus: Probe.target: no object with id 'gone'"});
  EXPECT_EQ(rt().activeSceneName(), "T");
}

}  // namespace
