/*
 * Gives a source and an output chosen modification times in a scratch folder and checks what
 * OutputIsUpToDate makes of them. The output normally has to be strictly newer than the source;
 * when dates are kept, an equal time is enough. Missing files, a folder in the output's place and
 * the source itself do not count as up to date.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/output_freshness.h"
#include "tests/platform/scratch_folder.h"

namespace bj::cli {
namespace {

// Sets a file's modification time to the given second.
void Touch(const std::string& path, time_t second) {
  // Append mode creates a missing file and leaves the content of an existing one alone.
  std::ofstream(path, std::ios::app).close();
  // Access and modification time, both with zero nanoseconds, so equal seconds compare as exactly
  // equal.
  const timespec times[2] = {{second, 0}, {second, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct FreshnessCase {
  std::string name;
  time_t source;
  time_t output;  // 0: no output
  // True when outputs carry their source's date, so an equal time no longer means an old output.
  bool datesKept;
  bool upToDate;
};

class OutputFreshness : public ::testing::TestWithParam<FreshnessCase> {};

TEST_P(OutputFreshness, SkipsAnOutputNewerOrWithItsSourcesDate) {
  ScratchFolder folder("cli-freshness");
  ASSERT_TRUE(folder.made());
  const std::string source = folder.PathOf("a.png");
  const std::string output = folder.PathOf("a.jpg");
  Touch(source, GetParam().source);
  if (GetParam().output != 0) Touch(output, GetParam().output);
  EXPECT_EQ(OutputIsUpToDate(source, output, GetParam().datesKept), GetParam().upToDate);
}

// SameTime and KeptDate have the same times and differ only in the flag, which turns the answer
// round.
INSTANTIATE_TEST_SUITE_P(Times, OutputFreshness,
                         ::testing::Values(FreshnessCase{"Newer", 1000, 2000, false, true},
                                           FreshnessCase{"SameTime", 1000, 1000, false, false},
                                           FreshnessCase{"Older", 2000, 1000, false, false},
                                           FreshnessCase{"Missing", 1000, 0, false, false},
                                           FreshnessCase{"KeptDate", 1000, 1000, true, true},
                                           FreshnessCase{"KeptNewer", 1000, 2000, true, true},
                                           FreshnessCase{"KeptOlder", 2000, 1000, true, false},
                                           FreshnessCase{"KeptMissing", 1000, 0, true, false}),
                         [](const auto& testCase) { return testCase.param.name; });

TEST(OutputFreshnessEdges, NeitherTheSourceItselfNorAFolderCounts) {
  ScratchFolder folder("cli-freshness");
  ASSERT_TRUE(folder.made());
  const std::string source = folder.PathOf("a.jpg");
  Touch(source, 1000);
  for (const bool datesKept : {false, true}) {
    // The times are equal here, so with kept dates the time rule alone would accept the source as
    // its own output.
    EXPECT_FALSE(OutputIsUpToDate(source, source, datesKept));
    // The second round finds the folder already there, which create_directories does not treat as
    // an error.
    std::filesystem::create_directories(folder.PathOf("b.jpg"));
    EXPECT_FALSE(OutputIsUpToDate(source, folder.PathOf("b.jpg"), datesKept));
    EXPECT_FALSE(OutputIsUpToDate(folder.PathOf("missing.png"), source, datesKept));
  }
}

}  // namespace
}  // namespace bj::cli
