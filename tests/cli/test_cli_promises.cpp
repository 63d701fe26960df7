// What the command line promises in its help and README, held through the real
// program: it never writes over a source without --in-place.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/cli/cli_folder.h"
#include "tests/cli/cli_process.h"

namespace bj::cli {
namespace {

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

}  // namespace
}  // namespace bj::cli
