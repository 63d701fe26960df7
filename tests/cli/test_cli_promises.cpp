// What the command line promises in its help and README, held through the real
// program: it never writes over a source without --in-place, and shards only when
// asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/shard.h"
#include "tests/cli/cli_folder.h"
#include "tests/cli/cli_process.h"

namespace bj::cli {
namespace {

using bj::testing::CliProcess;
using bj::testing::CliRun;
using bj::testing::RunCli;

// Every file below folder with its bytes.
std::map<std::string, Bytes> ContentsBelow(const fs::path& folder) {
  std::map<std::string, Bytes> contents;
  for (const std::string& name : FilesBelow(folder)) contents[name] = Read(folder / name);
  return contents;
}

// A run whose outputs would land on its own sources, written some way.
struct OverSourcesCase {
  std::string name;
  // The arguments, given the picture folder and the test's own folder around it.
  std::function<std::vector<std::string>(const fs::path& in, const fs::path& root)> arguments;
};

class CliOutputOverSources : public CliRuns,
                             public ::testing::WithParamInterface<OverSourcesCase> {};

TEST_P(CliOutputOverSources, IsRefusedBeforeAnythingIsWritten) {
  Write(in_ / "photos" / "a.jpg", Jpeg(30, 20));  // a folder inside named like its parent
  const std::vector<std::string> given = GetParam().arguments(in_, root_);
  const auto before = ContentsBelow(root_);
  for (const bool dryRun : {false, true}) {
    std::vector<std::string> arguments = given;
    if (dryRun) arguments.insert(arguments.begin(), "-n");
    const CliRun run = RunCli(arguments);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("--in-place"), std::string::npos) << run.err;
    EXPECT_EQ(ContentsBelow(root_), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, CliOutputOverSources,
    ::testing::Values(
        OverSourcesCase{"TheFolderItself",
                        [](const fs::path& in, const fs::path&) {
                          return std::vector<std::string>{"-o", in.string(), in.string()};
                        }},
        OverSourcesCase{"DotSlashWithTrailingSlash",
                        [](const fs::path& in, const fs::path&) {
                          const std::string relative = "./" + fs::relative(in).string() + "/";
                          return std::vector<std::string>{"-o", relative, in.string()};
                        }},
        OverSourcesCase{"AbsoluteAgainstRelative",
                        [](const fs::path& in, const fs::path&) {
                          return std::vector<std::string>{"-o", fs::absolute(in).string(),
                                                          fs::relative(in).string()};
                        }},
        OverSourcesCase{"SymbolicLinkToIt",
                        [](const fs::path& in, const fs::path& root) {
                          fs::create_directory_symlink(in, root / "link");
                          return std::vector<std::string>{"-o", (root / "link").string(),
                                                          in.string()};
                        }},
        OverSourcesCase{"RecursiveIntoItself",
                        [](const fs::path& in, const fs::path&) {
                          return std::vector<std::string>{"-r", "-o", in.string(), in.string()};
                        }},
        // photos/photos/a.jpg mirrors to photos/a.jpg: another folder's source.
        OverSourcesCase{"RecursiveOntoAnotherFoldersSource",
                        [](const fs::path& in, const fs::path& root) {
                          return std::vector<std::string>{"-r", "-o", root.string(), in.string()};
                        }}),
    [](const auto& testCase) { return testCase.param.name; });

TEST_F(CliRuns, OutputsBesideTheirSourcesThatReplaceNoneRun) {
  // b.png becomes photos/b.jpg: a new file in the picture folder, no source lost.
  const Bytes png = Read(in_ / "b.png");
  const CliRun beside = RunCli({"-o", In(), (in_ / "b.png").string()});
  ASSERT_EQ(beside.status, 0) << beside.err;
  EXPECT_TRUE(fs::exists(in_ / "b.jpg"));
  EXPECT_EQ(Read(in_ / "b.png"), png);

  const Bytes jpeg = Read(in_ / "a.jpg");
  const CliRun inPlace = RunCli({"--in-place", "-q", "30", "-o", In(), In()});
  EXPECT_EQ(inPlace.status, 2) << "--in-place and -o together stay a usage error";
  const CliRun told = RunCli({"--in-place", "-q", "30", In()});
  ASSERT_EQ(told.status, 0) << told.err;
  EXPECT_NE(Read(in_ / "a.jpg"), jpeg);
}


// Inside a Slurm job array a run converts every file of its folder unless a shard
// option asks for a share: an array whose tasks each have a folder of their own must
// not lose three quarters of it.
TEST_F(CliRuns, ASlurmArrayShardsOnlyWhenAsked) {
  for (int i = 0; i < 12; ++i) Write(in_ / ("p" + std::to_string(i) + ".jpg"), Jpeg(16, 16));
  const std::vector<std::string> slurm{"SLURM_ARRAY_JOB_ID=70", "SLURM_ARRAY_TASK_ID=12",
                                       "SLURM_ARRAY_TASK_MIN=10", "SLURM_ARRAY_TASK_MAX=13",
                                       "SLURM_ARRAY_TASK_COUNT=4"};
  const std::set<std::string> every = FilesBelow(in_);

  const CliRun whole = RunCli({"-o", (root_ / "whole").string(), In()}, slurm);
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(Outcomes(whole.out).size(), every.size());
  EXPECT_EQ(FilesBelow(root_ / "whole").size(), every.size());

  std::set<std::string> share;
  for (const std::string& name : every) {
    if (InShard(name, {2, 4})) share.insert(In() + "/" + name);
  }
  ASSERT_FALSE(share.empty());
  ASSERT_LT(share.size(), every.size());
  const CliRun sharded = RunCli({"--shards", "4", "-o", (root_ / "share").string(), In()}, slurm);
  ASSERT_EQ(sharded.status, 0) << sharded.err;
  std::set<std::string> converted;
  for (const auto& [path, outcome] : Outcomes(sharded.out)) converted.insert(path);
  EXPECT_EQ(converted, share);
}

}  // namespace
}  // namespace bj::cli
