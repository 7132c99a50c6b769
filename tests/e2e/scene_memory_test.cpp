// Reading a scene file takes at most 8 times its size plus 16 MiB of memory, whatever its
// shape: the documented bound of the scene format (docs/scene-format.md). Each shape is
// loaded by the game itself through --scene, in a process of its own, and its peak resident
// memory is compared with a tiny scene's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace scene_memory_test {
namespace {
namespace fs = std::filesystem;

// Under AddressSanitizer every block carries red zones and freed ones wait in quarantine:
// the peak measures the sanitizer, not the reading.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasuresTheHeap = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMeasuresTheHeap = false;
#else
constexpr bool kMeasuresTheHeap = true;
#endif
#else
constexpr bool kMeasuresTheHeap = true;
#endif

constexpr size_t kShapeBytes = size_t{8} << 20;
constexpr size_t kOverhead = size_t{16} << 20;

struct SceneRun {
  int exitCode = -1;
  long peakKiB = 0;
  std::string err;
};

// Runs the game on one scene file and returns its peak resident memory and what it said.
SceneRun loadScene(const fs::path& scene, const fs::path& saveDir) {
  SceneRun run;
  const fs::path errFile = saveDir.parent_path() / "stderr.txt";
  const pid_t child = fork();
  if (child == 0) {
    const int devnull = ::open("/dev/null", O_WRONLY);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(devnull, 1);
    dup2(err, 2);
    execl(KERBSIDE_EXE, KERBSIDE_EXE, "--headless", "--scene", scene.c_str(), "--max-seconds", "0.05", "--save-dir",
          saveDir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peakKiB = usage.ru_maxrss;
  std::ifstream in(errFile);
  run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

// A scene file of about `bytes`, made of `unit` repeated between `head` and `tail`.
void writeShape(const fs::path& file, const std::string& head, const std::string& unit, const std::string& tail,
                size_t bytes) {
  std::ofstream out(file, std::ios::binary);
  out << head;
  const size_t n = (bytes - head.size() - tail.size()) / (unit.size() + 1);
  for (size_t i = 0; i < n; ++i) out << unit << ',';
  out << unit << tail;
}

struct Shape {
  const char* name;
  std::function<void(const fs::path&)> write;
  const char* refusal;  // what the one line says when the shape does not fit; null when it loads
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

const std::string kHead = R"({"scene": "Shape", "objects": [)";

const Shape kShapes[] = {
    {"LongListOfNumbers",
     [](const fs::path& f) {
       writeShape(f, R"({"scene": "Shape", "objects": [], "assets": {"x": [)", "1", "]}}", kShapeBytes);
     },
     "its values would take more than"},
    {"ManyObjects", [](const fs::path& f) { writeShape(f, kHead, R"({"name": "o"})", "]}", kShapeBytes); },
     "its values would take more than"},
    {"ManyEmptyObjects", [](const fs::path& f) { writeShape(f, kHead, "{}", "]}", kShapeBytes); },
     "its values would take more than"},
    // The document fits; the scene objects built from it would not.
    {"ManySceneObjects",
     [](const fs::path& f) { writeShape(f, kHead, R"({"name": "object-with-a-name"})", "]}", size_t{2} << 20); },
     "its objects would take more than"},
    // Small enough for the document; every object's path would repeat its parents' names.
    {"DeepNesting",
     [](const fs::path& f) {
       writeShape(f, R"({"scene": "Shape", "objects": [], "x": [)", std::string(120, '[') + std::string(120, ']'), "]}",
                  kShapeBytes);
     },
     "its values would take more than"},
    {"ChainsOfLongNames",
     [](const fs::path& f) {
       std::ofstream out(f);
       out << kHead;
       for (int c = 0; c < 40; ++c)
         for (int d = 0; d < 100; ++d)
           out << (c || d ? "," : "") << R"({"name": ")" << std::string(400, 'n') << R"(", "id": "c)" << c << "d" << d
               << '"' << (d ? R"(, "parent": "c)" + std::to_string(c) + "d" + std::to_string(d - 1) + '"' : "") << "}";
       out << "]}";
     },
     nullptr},
    {"FewObjectsWithLongNames",
     [](const fs::path& f) {
       writeShape(f, kHead, R"({"name": ")" + std::string(4000, 'a') + R"("})", "]}", kShapeBytes);
     },
     nullptr},
};

class SceneMemory : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    if (!kMeasuresTheHeap) GTEST_SKIP() << "peak memory is the sanitizer's under AddressSanitizer";
    dir_ = fs::temp_directory_path() / ("kerbside-scene-memory-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_P(SceneMemory, ReadingStaysWithinEightTimesTheFileAndSixteenMiB) {
  const fs::path tiny = dir_ / "Tiny.json";
  std::ofstream(tiny) << R"({"scene": "Tiny", "objects": [{"name": "a"}]})";
  const SceneRun baseline = loadScene(tiny, dir_ / "save");
  ASSERT_EQ(baseline.exitCode, 0);

  const fs::path file = dir_ / "Shape.json";
  GetParam().write(file);
  const size_t size = fs::file_size(file);
  const SceneRun shape = loadScene(file, dir_ / "save");
  if (const char* refusal = GetParam().refusal) {
    const size_t at = shape.err.find(refusal);
    ASSERT_NE(at, std::string::npos) << shape.err;
    // One line of at most 200 characters after the log's "error: ", however long the path.
    const size_t start = shape.err.rfind('\n', at) == std::string::npos ? 0 : shape.err.rfind('\n', at) + 1;
    const std::string line = shape.err.substr(start, shape.err.find('\n', at) - start);
    EXPECT_LE(line.size(), 200u + 7) << line;
  } else {
    EXPECT_EQ(shape.exitCode, 0) << shape.err;
  }
  const double extraMiB = static_cast<double>(shape.peakKiB - baseline.peakKiB) / 1024;
  const double boundMiB = static_cast<double>(8 * size + kOverhead) / (1 << 20);
  std::printf("%s: %.1f MiB file, peak %.1f MiB above a tiny scene (bound %.1f MiB)\n", GetParam().name,
              static_cast<double>(size) / (1 << 20), extraMiB, boundMiB);
  EXPECT_LE(extraMiB, boundMiB);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SceneMemory, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& p) { return std::string(p.param.name); });

TEST(SceneMemoryCap, AFileBeyondTheSizeCapIsRefusedBeforeItIsRead) {
  if (!kMeasuresTheHeap) GTEST_SKIP() << "peak memory is the sanitizer's under AddressSanitizer";
  const fs::path dir = fs::temp_directory_path() / ("kerbside-scene-cap-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "Huge.json";
  {
    std::ofstream out(file);
    out << kHead << "]}";
  }
  fs::resize_file(file, (size_t{64} << 20) + 1);  // a sparse file: nothing to read costs nothing
  const SceneRun run = loadScene(file, dir / "save");
  EXPECT_NE(run.exitCode, 0);
  EXPECT_LT(run.peakKiB, 64 * 1024) << "the 64 MiB file was read";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace scene_memory_test
