// Replays every fuzz corpus through its target: the seeds and every input that once broke
// a target must pass in the normal suite, with no fuzzing. A target that crashes or breaks
// one of its properties aborts, and the case fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace fs = std::filesystem;

namespace {

struct Input {
  std::string target;
  fs::path file;
  std::string name;  // "<target>_<file stem>", for the case name
};

void PrintTo(const Input& in, std::ostream* os) { *os << in.target << "/" << in.file.filename().string(); }

std::vector<Input> corpus() {
  std::vector<Input> out;
  for (const auto& dir : fs::directory_iterator(KERBSIDE_FUZZ_CORPUS)) {
    if (!dir.is_directory()) continue;
    for (const auto& file : fs::directory_iterator(dir.path())) {
      if (!file.is_regular_file()) continue;
      std::string name = dir.path().filename().string() + "_" + file.path().filename().string();
      std::replace_if(
          name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      out.push_back({dir.path().filename().string(), file.path(), name});
    }
  }
  std::sort(out.begin(), out.end(), [](const Input& a, const Input& b) { return a.name < b.name; });
  return out;
}

class CorpusReplay : public ::testing::TestWithParam<Input> {};

TEST_P(CorpusReplay, InputPassesItsTarget) {
  const Input& in = GetParam();
  const auto target = kerbside::fuzz::targets().find(in.target);
  ASSERT_NE(target, kerbside::fuzz::targets().end()) << "corpus folder " << in.target << " has no target";
  std::ifstream stream(in.file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  EXPECT_EQ(target->second(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplay, ::testing::ValuesIn(corpus()),
                         [](const ::testing::TestParamInfo<Input>& c) { return c.param.name; });

TEST(FuzzCorpus, EveryTargetHasSeeds) {
  const std::vector<Input> all = corpus();
  for (const auto& entry : kerbside::fuzz::targets()) {
    const std::string& name = entry.first;  // a named copy: clang 14 cannot capture a binding
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const Input& in) { return in.target == name; }))
        << "fuzz target " << name << " has no seed in fuzz/corpus/" << name;
  }
}

}  // namespace
