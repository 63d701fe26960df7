// What the command line promises in its help and README, held through the real
// program: it never writes over a source without --in-place, shards only when asked,
// says what went wrong in words that fit, and leaves nothing of a killed run behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/shard.h"
#include "platform/endpoint_claim.h"
#include "platform/result_box_listener.h"
#include "tests/cli/cli_folder.h"
#include "tests/cli/cli_process.h"
#include "tests/platform/task_loop.h"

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

// A JPEG exactly size bytes long: a small picture with a comment segment that fills it.
Bytes JpegOfSize(std::size_t size) {
  const Bytes picture = Jpeg(8, 8, 50);
  const std::size_t comment = size - picture.size();  // marker, length and text
  Bytes sized(picture.begin(), picture.begin() + 2);
  sized.insert(sized.end(), {0xFF, 0xFE, static_cast<std::uint8_t>((comment - 2) >> 8),
                             static_cast<std::uint8_t>((comment - 2) & 0xFF)});
  sized.insert(sized.end(), comment - 4, 'x');
  sized.insert(sized.end(), picture.begin() + 2, picture.end());
  return sized;
}

// The window's rule, as the help says: the size in whole KB, halves up, below N.
TEST_F(CliRuns, MinSizeSkipsWhatRoundsToFewerKilobytes) {
  const fs::path sizes = root_ / "sizes";
  Write(sizes / "under.jpg", JpegOfSize(1535));  // 1.499 KB: 1
  Write(sizes / "half.jpg", JpegOfSize(1536));   // 1.5 KB: 2
  ASSERT_EQ(fs::file_size(sizes / "under.jpg"), 1535u);
  const CliRun run = RunCli({"--min-size", "2", "-o", Out(), sizes.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto outcomes = Outcomes(run.out);
  EXPECT_EQ(outcomes.at((sizes / "under.jpg").string()), "skipped");
  EXPECT_EQ(outcomes.at((sizes / "half.jpg").string()), "converted");
}

TEST_F(CliRuns, APathThatDoesNotExistSaysSo) {
  fs::create_symlink(root_ / "gone.jpg", root_ / "dangling.jpg");
  const std::vector<std::string> missing{(in_ / "missing.jpg").string(),
                                         (root_ / "dangling.jpg").string(),
                                         (root_ / "no-folder").string()};
  Write(root_ / "notes.txt", Bytes{'n', 'o'});
  std::vector<std::string> arguments{"-o", Out(), (root_ / "notes.txt").string()};
  arguments.insert(arguments.end(), missing.begin(), missing.end());
  const CliRun run = RunCli(arguments);
  EXPECT_EQ(run.status, 1);
  std::map<std::string, std::string> statuses;
  for (const std::string& line : Lines(run.out)) {
    const auto fields = Fields(line);
    ASSERT_EQ(fields.size(), 5u) << line;
    EXPECT_EQ(fields[1], "failed");
    statuses[fields[0]] = fields[4];
  }
  for (const std::string& path : missing) {
    EXPECT_EQ(statuses[path], Utf8(u8"失败！原因：文件不存在")) << path;
  }
  // A file that is there is not called missing.
  EXPECT_NE(statuses[(root_ / "notes.txt").string()], Utf8(u8"失败！原因：文件不存在"));
}

TEST_F(CliRuns, AFolderWithoutAnyPictureSaysSoAndSucceeds) {
  Write(root_ / "empty" / "notes.txt", Bytes{'n', 'o'});
  Write(root_ / "tree" / "2024" / "c.jpg", Jpeg(20, 20));
  const std::string noPicture = Utf8(u8"没有找到图片");

  const CliRun empty = RunCli({"-o", Out(), (root_ / "empty").string()});
  EXPECT_EQ(empty.status, 0);
  EXPECT_TRUE(empty.out.empty()) << empty.out;
  EXPECT_NE(empty.err.find((root_ / "empty").string() + Utf8(u8"：") + noPicture),
            std::string::npos)
      << empty.err;

  // Without -r the pictures below are not the folder's; with -r they are.
  const CliRun flat = RunCli({"-o", Out(), (root_ / "tree").string()});
  EXPECT_EQ(flat.status, 0);
  EXPECT_NE(flat.err.find(noPicture), std::string::npos) << flat.err;
  const CliRun deep = RunCli({"-r", "-o", Out(), (root_ / "tree").string()});
  EXPECT_EQ(deep.status, 0);
  EXPECT_EQ(deep.err.find(noPicture), std::string::npos) << deep.err;
  EXPECT_TRUE(fs::exists(out_ / "2024" / "c.jpg"));
}

// Said once, before any worker is written out or started, instead of by every file.
TEST_F(CliRuns, AnOutputFolderThatCannotBeWrittenIsSaidOnceBeforeAnyWorker) {
  Write(root_ / "a-file", Bytes{'x'});
  std::vector<std::string> folders{(root_ / "a-file" / "out").string()};
  if (::geteuid() != 0) {  // the superuser writes into any folder whatever its permissions
    fs::create_directory(root_ / "read-only");
    fs::permissions(root_ / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    folders.push_back((root_ / "read-only").string());
  }
  for (const std::string& folder : folders) {
    const CliRun run = RunCli({"-o", folder, In()});
    EXPECT_EQ(run.status, 1) << folder;
    EXPECT_TRUE(run.out.empty()) << run.out;
    const std::string said = Utf8(u8"无法写入保存目录");
    const auto first = run.err.find(said);
    ASSERT_NE(first, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(said, first + 1), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(runtime_.folder() + "/Vashtorin"));
  }
}

TEST_F(CliRuns, ADryRunNamesTheOutputOfEveryFileItWouldSkip) {
  ASSERT_EQ(RunCli({"-o", Out(), In()}).status, 0);
  Write(in_ / "new.jpg", Jpeg(20, 20));
  const CliRun run = RunCli({"-n", "--skip-existing", "-o", Out(), In()});
  ASSERT_EQ(run.status, 0) << run.err;
  std::map<std::string, std::pair<std::string, std::string>> lines;
  for (const std::string& line : Lines(run.out)) {
    const auto fields = Fields(line);
    ASSERT_EQ(fields.size(), 5u) << line;
    lines[fs::path(fields[0]).filename().string()] = {fields[1], fields[4]};
  }
  using Line = std::pair<std::string, std::string>;
  EXPECT_EQ(lines["a.jpg"], Line("would-skip", (out_ / "a.jpg").string()));
  EXPECT_EQ(lines["IMG_2.JPEG"], Line("would-skip", (out_ / "IMG_2.jpg").string()));
  EXPECT_EQ(lines["new.jpg"], Line("would-convert", (out_ / "new.jpg").string()));

  const CliRun small = RunCli({"-n", "--min-size", "1000", "-o", Out(), In()});
  ASSERT_EQ(small.status, 0) << small.err;
  for (const std::string& line : Lines(small.out)) {
    const auto fields = Fields(line);
    ASSERT_EQ(fields.size(), 5u) << line;
    EXPECT_EQ(fields[1], "would-skip") << line;
    EXPECT_EQ(fs::path(fields[4]).parent_path(), out_) << line;
  }
}

// A run killed with SIGKILL leaves its lock file and socket; the next run removes them,
// and never those of a live copy: here this test holds a claim and listens on it as
// the window does.
TEST_F(CliRuns, ARunRemovesWhatAKilledRunLeftButNotWhatALiveWindowHolds) {
  const EndpointClaim window = EndpointClaim::Claim();
  ASSERT_GT(window.id(), 0);
  TaskLoop loop;
  const auto listening = ResultBoxListener::Listen(static_cast<std::uint32_t>(window.id()),
                                                   loop.poster(), [](std::string_view) {});
  ASSERT_TRUE(listening.listener);
  const std::set<std::string> windowFiles{"lock-" + std::to_string(window.id()),
                                          "box-" + std::to_string(window.id())};

  const Bytes picture = Jpeg(800, 600);
  for (int i = 0; i < 20; ++i) Write(root_ / "many" / ("IMG_" + std::to_string(i) + ".jpg"), picture);
  // The killed run's workers, left to finish their one file, pass to this test.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  {
    CliProcess killed({"-j", "1", "-o", (root_ / "killed").string(), (root_ / "many").string()});
    ASSERT_TRUE(killed.ReadLine());
    ::kill(killed.pid(), SIGKILL);
    EXPECT_EQ(killed.Finish(), 128 + SIGKILL);
  }
  while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_EQ(runtime_.EndpointFiles().size(), 4u);

  const CliRun next = RunCli({"-o", Out(), In()});
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(runtime_.EndpointFiles(), windowFiles);
}

}  // namespace
}  // namespace bj::cli
