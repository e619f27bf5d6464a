// Replays the seed corpus and every kept fuzz finding of each fuzz target
// through the target's own body, so that a fixed crash stays fixed in the
// ordinary test run (no clang or libFuzzer needed).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_targets.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

namespace stdfs = std::filesystem;

std::vector<stdfs::path> InputsOf(const std::string& target) {
  std::vector<stdfs::path> inputs;
  for (const char* kind : {"corpus", "regressions"}) {
    stdfs::path dir = stdfs::path(KESTREL_SOURCE_DIR) / "fuzz" / kind / target;
    if (!stdfs::is_directory(dir)) continue;
    for (const auto& entry : stdfs::directory_iterator(dir)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

}  // namespace

namespace {

struct Target {
  const char* name;
  int (*run)(const uint8_t* data, size_t size);
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

// Every target by the name of its fuzzer (fuzz_<name>) and of its corpus
// and regression directories.
const Target kTargets[] = {
    {"config", fuzz::ConfigurationTarget},
    {"numeric", fuzz::NumericValueTarget},
    {"format", fuzz::FormatPrintTarget},
    {"run", fuzz::WholeRunTarget},
    {"lastcall", fuzz::CallersTableTarget},
    {"graph", fuzz::GraphModelTarget},
    {"web", fuzz::WebPageTarget},
};

// A corpus without a target here would never be replayed.
TEST(FuzzReplayTest, EveryCorpusHasItsTarget) {
  for (const char* kind : {"corpus", "regressions"}) {
    stdfs::path dir = stdfs::path(KESTREL_SOURCE_DIR) / "fuzz" / kind;
    for (const auto& entry : stdfs::directory_iterator(dir)) {
      std::string name = entry.path().filename().string();
      bool known = false;
      for (const Target& target : kTargets)
        known = known || name == target.name;
      EXPECT_TRUE(known) << entry.path();
    }
  }
}

class FuzzReplayTest : public testing::TestWithParam<Target> {};

TEST_P(FuzzReplayTest, EveryKeptInputRunsClean) {
  const Target& target = GetParam();
  std::vector<stdfs::path> inputs = InputsOf(target.name);
  ASSERT_FALSE(inputs.empty()) << "no seed corpus for " << target.name;
  for (const stdfs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    std::string bytes = test::ReadFile(input.string());
    // A finding aborts the process; reaching the end is the pass.
    EXPECT_EQ(target.run(reinterpret_cast<const uint8_t*>(bytes.data()),
                         bytes.size()),
              0);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplayTest, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace kestrel
