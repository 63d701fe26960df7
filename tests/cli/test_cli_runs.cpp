// batchjpeg-cli as a user runs it: the real program, the real workers, small folders of
// pictures made here.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "imaging/jpeg/jpeg_markers.h"
#include "imaging/jpeg/jpeg_reader.h"
#include "imaging/metadata/photo_segments.h"
#include "platform/file.h"
#include "platform/system_paths.h"
#include "tests/cli/cli_folder.h"
#include "tests/cli/cli_process.h"
#include "worker/base64.h"

namespace bj::cli {
namespace {

using bj::testing::CliProcess;
using bj::testing::CliRun;
using bj::testing::RunCli;

TEST_F(CliRuns, FolderToOutputFolderInTheWindowsOrder) {
  const CliRun run = RunCli({"-j", "2", "-o", Out(), In()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(FilesBelow(out_), (std::set<std::string>{"a.jpg", "b.jpg", "IMG_10.jpg", "IMG_2.jpg"}));
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 4u);
  for (const std::string& line : lines) {
    const auto fields = Fields(line);
    ASSERT_EQ(fields.size(), 5u) << line;
    EXPECT_EQ(fields[1], "converted");
    EXPECT_EQ(std::stoll(fields[2]), fs::file_size(fields[0]));
    const std::string name = fs::path(fields[0]).stem().string() + ".jpg";
    EXPECT_EQ(std::stoll(fields[3]), fs::file_size(out_ / name));
    EXPECT_EQ(fields[4].rfind(Utf8(u8"处理成功！"), 0), 0u) << fields[4];
  }
  EXPECT_NE(run.err.find(Utf8(u8"转换 4，跳过 0，失败 0")), std::string::npos) << run.err;
}

TEST_F(CliRuns, OnePathAtATimeWithJobsOneKeepsTheNaturalOrder) {
  const CliRun run = RunCli({"-j", "1", "-o", Out(), In()});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> names;
  for (const std::string& line : Lines(run.out))
    names.push_back(fs::path(Fields(line)[0]).filename());
  // The window's order, a file manager's: runs of digits by their value, case aside.
  EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "IMG_2.JPEG", "IMG_10.jpg", "b.png"}));
}

// Options whose effect shows in one output.
struct OptionCase {
  std::string name;
  std::vector<std::string> options;
  std::function<void(const fs::path& out, const std::map<std::string, std::string>& outcomes)>
      check;
};

class CliOptionEffects : public CliRuns, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(CliOptionEffects, ShowInTheOutputs) {
  std::vector<std::string> arguments = GetParam().options;
  arguments.insert(arguments.end(), {"-o", Out(), In()});
  const CliRun run = RunCli(arguments);
  ASSERT_NE(run.status, 2) << run.err;
  std::map<std::string, std::string> outcomes;
  for (const auto& [path, outcome] : Outcomes(run.out))
    outcomes[fs::path(path).filename()] = outcome;
  GetParam().check(out_, outcomes);
}

INSTANTIATE_TEST_SUITE_P(
    Options, CliOptionEffects,
    ::testing::Values(OptionCase{"MaxWidthKeepsTheAspect",
                                 {"--max-width", "40"},
                                 [](const fs::path& out, const auto&) {
                                   const auto size = SizeOf(out / "IMG_2.jpg");
                                   ASSERT_TRUE(size);
                                   EXPECT_EQ(size->width, 40);
                                   EXPECT_EQ(size->height, 30);
                                   EXPECT_EQ(SizeOf(out / "IMG_10.jpg")->width,
                                             35);  // narrower: as it was
                                 }},
                      OptionCase{"MaxHeightIsFixed",
                                 {"--max-width", "40", "--max-height", "10"},
                                 [](const fs::path& out, const auto&) {
                                   const auto size = SizeOf(out / "IMG_2.jpg");
                                   ASSERT_TRUE(size);
                                   EXPECT_EQ(size->width, 40);
                                   EXPECT_EQ(size->height, 10);
                                 }},
                      OptionCase{"MinSizeSkipsSmallFiles",
                                 {"--min-size", "1000"},
                                 [](const fs::path& out, const auto& outcomes) {
                                   EXPECT_EQ(outcomes.at("a.jpg"), "skipped");
                                   EXPECT_FALSE(fs::exists(out / "a.jpg"));
                                 }},
                      OptionCase{"DryRunWritesNothing",
                                 {"-n"},
                                 [](const fs::path& out, const auto& outcomes) {
                                   EXPECT_EQ(outcomes.size(), 4u);
                                   EXPECT_EQ(outcomes.at("b.png"), "would-convert");
                                   EXPECT_FALSE(fs::exists(out));
                                 }}),
    [](const auto& testCase) { return testCase.param.name; });

TEST_F(CliRuns, QualityChangesTheSize) {
  ASSERT_EQ(RunCli({"-q", "10", "-o", (root_ / "q10").string(), In()}).status, 0);
  ASSERT_EQ(RunCli({"-q", "99", "--keep-larger", "-o", (root_ / "q99").string(), In()}).status, 0);
  EXPECT_LT(fs::file_size(root_ / "q10" / "IMG_2.jpg"), fs::file_size(root_ / "q99" / "IMG_2.jpg"));
}

// Stored at quality 60 for its luminance but 5 for its colour, with a phone's photo
// information: at quality 59 its conversion grows. Kept, it is its own picture without
// that information; --keep-larger writes the grown conversion instead.
TEST_F(CliRuns, KeepLargerWritesTheGrownJpeg) {
  const std::vector<picture_writers::Marker> markers = {
      {JPEG_APP0 + 1, picture_writers::MakeExif(1, 2000)},
      {JPEG_APP0 + 1, picture_writers::XmpSegment("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>")},
      {JPEG_APP0 + 13, picture_writers::IptcSegment("8BIM\x04\x04 caption")}};
  const Bytes small = picture_writers::MakeCoarseColourJpeg(128, 96, 60, 5, markers);
  Write(root_ / "phone" / "small.jpg", small);
  const std::string source = (root_ / "phone" / "small.jpg").string();
  const std::string kept = (root_ / "kept").string();
  const std::string grown = (root_ / "grown").string();
  const CliRun keeping = RunCli({"-q", "59", "-o", kept, source});
  ASSERT_EQ(keeping.status, 0) << keeping.err;
  EXPECT_NE(keeping.out.find(Utf8(u8"（原图更小，已保留）")), std::string::npos) << keeping.out;
  const Bytes out = Read(fs::path(kept) / "small.jpg");
  EXPECT_EQ(picture_writers::DecodeRgb(out).rgb, picture_writers::DecodeRgb(small).rgb);
  EXPECT_TRUE(imaging::ReadPhotoSegments(out).empty());
  ASSERT_EQ(RunCli({"-q", "59", "--keep-larger", "-o", grown, source}).status, 0);
  EXPECT_GT(fs::file_size(fs::path(grown) / "small.jpg"), out.size());
}

// An interrupted run in place, run again, does only what is left: what it already wrote
// is at the quality and stays exactly as it is.
TEST_F(CliRuns, ARunInPlaceRunAgainLeavesWhatItWrote) {
  const fs::path folder = root_ / "inplace";
  Write(folder / "a.jpg", Jpeg(64, 48));
  Write(folder / "b.jpg", Jpeg(35, 39));
  const std::string only_a = (folder / "a.jpg").string();
  ASSERT_EQ(RunCli({"--in-place", "-q", "60", only_a}).status, 0);  // cut short after a.jpg
  const Bytes a = Read(folder / "a.jpg");
  const auto aTime = fs::last_write_time(folder / "a.jpg");
  const Bytes b = Read(folder / "b.jpg");

  const CliRun again = RunCli({"--in-place", "-q", "60", folder.string()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Read(folder / "a.jpg"), a);
  EXPECT_EQ(fs::last_write_time(folder / "a.jpg"), aTime);
  EXPECT_NE(Read(folder / "b.jpg"), b);
  const auto lines = Lines(again.out);
  ASSERT_EQ(lines.size(), 2u) << again.out;
  // Two workers at once: the lines come in the order the files finish.
  const bool aFirst = lines[0].find("a.jpg") != std::string::npos;
  const std::string& aLine = lines[aFirst ? 0 : 1];
  const std::string& bLine = lines[aFirst ? 1 : 0];
  EXPECT_NE(aLine.find(Utf8(u8"（已是目标质量，已保留）")), std::string::npos) << aLine;
  EXPECT_NE(bLine.find("b.jpg"), std::string::npos) << bLine;
  EXPECT_EQ(bLine.find(Utf8(u8"已保留")), std::string::npos) << bLine;
  EXPECT_EQ(FilesBelow(folder), (std::set<std::string>{"a.jpg", "b.jpg"}));
}

TEST_F(CliRuns, RefusesToWriteOverSourcesUnlessTold) {
  const Bytes before = Read(in_ / "a.jpg");
  const CliRun refused = RunCli({In()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(refused.out.empty());
  EXPECT_EQ(Lines(refused.err).size(), 1u);
  EXPECT_NE(refused.err.find("--in-place"), std::string::npos) << refused.err;
  EXPECT_EQ(Read(in_ / "a.jpg"), before);

  const CliRun inPlace = RunCli({"--in-place", "-q", "30", In()});
  ASSERT_EQ(inPlace.status, 0) << inPlace.err;
  EXPECT_NE(Read(in_ / "a.jpg"), before);
  EXPECT_TRUE(fs::exists(in_ / "b.jpg"));
  EXPECT_TRUE(fs::exists(in_ / "b.png"));
}

TEST_F(CliRuns, RecursionMirrorsTheTree) {
  Write(in_ / "2024" / "trip" / "c.jpg", Jpeg(20, 20));
  Write(in_ / "2024" / "d.png", Png(20, 20));
  const CliRun flat = RunCli({"-o", (root_ / "flat").string(), In()});
  ASSERT_EQ(flat.status, 0) << flat.err;
  EXPECT_EQ(FilesBelow(root_ / "flat").size(), 4u);

  const CliRun run = RunCli({"-r", "-o", Out(), In()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(FilesBelow(out_), (std::set<std::string>{"a.jpg", "b.jpg", "IMG_10.jpg", "IMG_2.jpg",
                                                     "2024/d.jpg", "2024/trip/c.jpg"}));
  EXPECT_EQ(Outcomes(run.out).count(In() + "/2024/trip/c.jpg"), 1u) << run.out;
}

// A photo tree as one batch: three levels, a hidden folder, a link up the tree, a.jpg
// and a.png side by side, and the output folder inside the tree, which a second run
// does not take for pictures.
TEST_F(CliRuns, ATreeConvertsIntoTheSameLayoutWithNamesPlannedPerFolder) {
  const std::string festival = Utf8(u8"春节");
  Write(in_ / "2024" / "trip" / "a.jpg", Jpeg(20, 20));
  Write(in_ / "2024" / "trip" / "a.png", Png(20, 20));
  Write(in_ / "2024" / festival / "night" / "c.jpg", Jpeg(20, 20));
  Write(in_ / ".thumbnails" / "t.jpg", Jpeg(20, 20));
  ASSERT_EQ(::symlink("..", (in_ / "2024" / "up").c_str()), 0);
  const fs::path inside = in_ / "small";
  const std::set<std::string> expected{"a.jpg",
                                       "b.jpg",
                                       "IMG_10.jpg",
                                       "IMG_2.jpg",
                                       "2024/trip/a.jpg",
                                       "2024/trip/a_1.jpg",
                                       "2024/" + festival + "/night/c.jpg"};
  for (int run = 0; run < 2; ++run) {
    const CliRun result = RunCli({"-r", "-j", "2", "-o", inside.string(), In()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(FilesBelow(inside), expected);
    const auto outcomes = Outcomes(result.out);
    EXPECT_EQ(outcomes.size(), 7u) << result.out;
    EXPECT_EQ(outcomes.count(In() + "/2024/" + festival + "/night/c.jpg"), 1u) << result.out;
  }
}

// The outputs carry their sources' dates unless --new-dates asks for the time they were
// written; a rerun with --skip-existing knows its earlier outputs either way.
TEST_F(CliRuns, OutputsKeepTheirSourcesDatesUnlessNewDatesAreAsked) {
  const timespec times[2] = {{.tv_sec = 1000000000, .tv_nsec = 0},
                             {.tv_sec = 1234567890, .tv_nsec = 0}};
  for (const char* name : {"a.jpg", "b.png"}) {
    ASSERT_EQ(::utimensat(AT_FDCWD, (in_ / name).c_str(), times, 0), 0);
  }
  const auto began = static_cast<std::int64_t>(::time(nullptr));
  const fs::path fresh = root_ / "fresh";
  ASSERT_EQ(RunCli({"-o", Out(), In()}).status, 0);
  ASSERT_EQ(RunCli({"--new-dates", "-o", fresh.string(), In()}).status, 0);
  for (const char* name : {"a.jpg", "b.jpg"}) {
    struct stat kept {};
    struct stat written {};
    ASSERT_EQ(::stat((out_ / name).c_str(), &kept), 0);
    ASSERT_EQ(::stat((fresh / name).c_str(), &written), 0);
    EXPECT_EQ(kept.st_mtim.tv_sec, times[1].tv_sec) << name;
    EXPECT_EQ(kept.st_atim.tv_sec, times[0].tv_sec) << name;
    EXPECT_GE(static_cast<std::int64_t>(written.st_mtim.tv_sec), began) << name;
  }
  for (const fs::path& folder : {out_, fresh}) {
    const bool kept = folder == out_;
    const CliRun rerun =
        RunCli(kept ? std::vector<std::string>{"--skip-existing", "-o", Out(), In()}
                    : std::vector<std::string>{"--skip-existing", "--new-dates", "-o",
                                               fresh.string(), In()});
    ASSERT_EQ(rerun.status, 0) << rerun.err;
    for (const auto& [path, outcome] : Outcomes(rerun.out)) EXPECT_EQ(outcome, "skipped") << path;
  }
}

TEST_F(CliRuns, ExitStatusOneWhenAFileFails) {
  Bytes cut = Jpeg(64, 48);
  cut.resize(cut.size() / 2);
  Write(in_ / "cut.jpg", cut);
  const CliRun run = RunCli({"-o", Out(), In()});
  EXPECT_EQ(run.status, 1);
  const auto outcomes = Outcomes(run.out);
  EXPECT_EQ(outcomes.at(In() + "/cut.jpg"), "failed");
  EXPECT_EQ(outcomes.at(In() + "/a.jpg"), "converted");
  EXPECT_FALSE(fs::exists(out_ / "cut.jpg"));
  EXPECT_EQ(RunCli({"-o", Out(), (in_ / "missing.jpg").string()}).status, 1);
}

// What a PATH that gives nothing to convert says: a file of a format the program does not
// read, a file that is not there.
struct NothingToConvertCase {
  const char* name;
  std::function<std::string(const fs::path& root)> make;  // the PATH given
  std::u8string_view status;
};

void PrintTo(const NothingToConvertCase& c, std::ostream* out) { *out << c.name; }

class CliNothingToConvert : public CliRuns,
                            public ::testing::WithParamInterface<NothingToConvertCase> {};

TEST_P(CliNothingToConvert, SaysWhyAndFails) {
  const std::string path = GetParam().make(root_);
  const CliRun run = RunCli({"-o", Out(), path});
  EXPECT_EQ(run.status, 1) << run.err;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 1u) << run.out;
  EXPECT_EQ(Fields(lines[0]), (std::vector<std::string>{path, "failed", "-", "-",
                                                         Utf8(GetParam().status)}));
  EXPECT_NE(run.err.find(Utf8(u8"转换 0，跳过 0，失败 1")), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(out_) && !fs::is_empty(out_));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliNothingToConvert,
    ::testing::Values(
        NothingToConvertCase{"UnknownFormat",
                             [](const fs::path& root) {
                               std::ofstream(root / "notes.txt") << "not a picture";
                               return (root / "notes.txt").string();
                             },
                             u8"失败！原因：该文件格式不被支持"},
        NothingToConvertCase{"MissingFile",
                             [](const fs::path& root) { return (root / "gone.heic").string(); },
                             u8"失败！原因：文件不存在"}),
    [](const ::testing::TestParamInfo<NothingToConvertCase>& param) { return param.param.name; });

TEST_F(CliRuns, AUsageErrorIsOneLineNamingTheValue) {
  const CliRun run = RunCli({"-q", "120", "-o", Out(), In()});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.out.empty());
  ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
  EXPECT_NE(run.err.find("--quality"), std::string::npos);
  EXPECT_NE(run.err.find("120"), std::string::npos);
  EXPECT_FALSE(fs::exists(out_));
  EXPECT_EQ(RunCli({"--shards", "3", "-o", Out(), In()}, {"JOB_COMPLETION_INDEX=3"}).status, 2);
  EXPECT_EQ(RunCli({"--shards", "2", "-o", Out(), In()}, {"SLURM_ARRAY_TASK_ID=x"}).status, 2);
}

TEST_F(CliRuns, JsonLinesParseWithTheRightCounts) {
  Write(in_ / "cut.jpg", Bytes{0xFF, 0xD8, 0xFF});
  Write(in_ / "\xD6\xD0.jpg", Jpeg(20, 20));  // a GBK name: not UTF-8
  const std::string jsonFile = (root_ / "lines.json").string();
  const CliRun run = RunCli({"--json", "-o", Out(), In()});
  EXPECT_EQ(run.status, 1);
  { std::ofstream(jsonFile) << run.out; }
  auto jq = [&](const std::string& filter) {
    std::string result;
    FILE* pipe = ::popen(("jq -c -s '" + filter + "' '" + jsonFile + "' 2>&1").c_str(), "r");
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.append(buffer, n);
    ::pclose(pipe);
    return result;
  };
  EXPECT_EQ(jq("map(.type) | group_by(.) | map({(.[0]): length}) | add"),
            "{\"file\":6,\"summary\":1}\n");
  EXPECT_EQ(jq("last | [.converted, .skipped, .failed, .interrupted]"), "[5,0,1,false]\n");
  const std::string gbkPath = In() + "/\xD6\xD0.jpg";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(gbkPath.data());
  EXPECT_EQ(jq("map(select(.path_base64) | .path_base64)"),
            "[\"" + worker::Base64Encode({bytes, gbkPath.size()}) + "\"]\n");
}

TEST_F(CliRuns, ThreeShardsSideBySideCoverEveryFileOnce) {
  for (int i = 0; i < 12; ++i)
    Write(in_ / "more" / ("p" + std::to_string(i) + ".jpg"), Jpeg(16, 16));
  std::vector<std::unique_ptr<CliProcess>> shards;
  for (int k = 0; k < 3; ++k) {
    if (k == 2) {
      shards.push_back(std::make_unique<CliProcess>(
          std::vector<std::string>{"--shards", "3", "-r", "-j", "1", "-o", Out(), In()},
          std::vector<std::string>{"JOB_COMPLETION_INDEX=2"}));
    } else {
      shards.push_back(std::make_unique<CliProcess>(std::vector<std::string>{
          "--shard", std::to_string(k) + "/3", "-r", "-j", "1", "-o", Out(), In()}));
    }
  }
  std::multiset<std::string> converted;
  for (auto& shard : shards) {
    ASSERT_EQ(shard->Finish(), 0) << shard->err;
    for (const auto& [path, outcome] : Outcomes(shard->out)) {
      EXPECT_EQ(outcome, "converted");
      converted.insert(path);
    }
  }
  EXPECT_EQ(converted.size(), 16u);
  EXPECT_EQ(std::set<std::string>(converted.begin(), converted.end()).size(), 16u);
  EXPECT_EQ(FilesBelow(out_).size(), 16u);
}

// Many files, one at a time: the run is surely still going when the first line comes.
void WriteManyPictures(const fs::path& folder, int count) {
  const Bytes picture = Jpeg(800, 600);
  for (int i = 0; i < count; ++i) Write(folder / ("IMG_" + std::to_string(i) + ".jpg"), picture);
}

// No temporary file (a hidden name) remains, and every output is a whole JPEG.
void ExpectOnlyWholeOutputs(const fs::path& folder) {
  for (const std::string& name : FilesBelow(folder)) {
    EXPECT_NE(name.front(), '.') << name;
    // By its own bytes: a name need not be a program text.
    const Bytes bytes = sys::ReadFile((folder / name).string()).value_or(Bytes{});
    ASSERT_GE(bytes.size(), 4u) << name;
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF) << name;
    EXPECT_EQ(bytes[bytes.size() - 1], 0xD9) << name;
  }
}

// A signal (or two) sent to the run, and the exit status that follows.
struct SignalCase {
  std::vector<int> signals;
  int status;
};

class CliSignals : public CliRuns, public ::testing::WithParamInterface<SignalCase> {
 protected:
  void Send(const CliProcess& cli) const {
    for (const int signal : GetParam().signals) cli.Signal(signal);
  }
};

std::string SignalNames(const SignalCase& signalCase) {
  std::string name;
  for (const int signal : signalCase.signals) name += signal == SIGINT ? "Int" : "Term";
  return name;
}

std::string CaseName(const ::testing::TestParamInfo<SignalCase>& info) {
  return SignalNames(info.param);
}

void PrintTo(const SignalCase& signalCase, std::ostream* out) { *out << SignalNames(signalCase); }

using CliFirstSignal = CliSignals;

TEST_P(CliFirstSignal, FinishesTheFilesInWorkThenASkipExistingRunDoesTheRest) {
  WriteManyPictures(in_, 60);
  CliProcess cli({"-j", "1", "-o", Out(), In()});
  ASSERT_TRUE(cli.started());
  ASSERT_TRUE(cli.ReadLine());
  Send(cli);
  EXPECT_EQ(cli.Finish(), GetParam().status);
  EXPECT_NE(cli.err.find(Utf8(u8"（已中断）")), std::string::npos) << cli.err;
  const std::size_t pictures = FilesBelow(in_).size();
  const auto done = Outcomes(cli.out);
  EXPECT_LT(done.size(), pictures);
  ExpectOnlyWholeOutputs(out_);
  EXPECT_EQ(FilesBelow(out_).size(), done.size());

  const CliRun rest = RunCli({"--skip-existing", "-o", Out(), In()});
  ASSERT_EQ(rest.status, 0) << rest.err;
  std::size_t skipped = 0;
  for (const auto& [path, outcome] : Outcomes(rest.out)) skipped += outcome == "skipped";
  EXPECT_EQ(skipped, done.size());
  EXPECT_EQ(Outcomes(rest.out).size(), pictures);
  EXPECT_EQ(FilesBelow(out_).size(), pictures);
}

// Ctrl-C exits with 130 and SIGTERM (a scheduler preempting the job) with 143.
INSTANTIATE_TEST_SUITE_P(CtrlCOrSigterm, CliFirstSignal,
                         ::testing::Values(SignalCase{{SIGINT}, 130}, SignalCase{{SIGTERM}, 143}),
                         CaseName);

// The children the process has now.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream in(task.path() / "children");
    for (pid_t child; in >> child;) children.push_back(child);
  }
  return children;
}

// A picture that takes its worker long enough to be surely in work when the signals
// come.
const Bytes& SlowPicture() {
  static const Bytes picture = Jpeg(6000, 4000);
  return picture;
}

using CliSecondSignal = CliSignals;

TEST_P(CliSecondSignal, EndsAtOnceKillingTheWorkersAndLeavingNoPartialFile) {
  // Two slow pictures started before a quick one: once the quick one is reported, both
  // are in work. The first one's name is not UTF-8, so its worker writes under a name
  // of the program's own that must not be left behind either.
  const fs::path photos = root_ / "slow";
  Write(photos / "1\xD6\xD0.jpg", SlowPicture());
  Write(photos / "2.jpg", SlowPicture());
  Write(photos / "3.jpg", Jpeg(64, 48));
  // Any worker that outlived the program would pass to this test as its subreaper.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  {
    CliProcess cli({"-j", "3", "-o", Out(), photos.string()});
    ASSERT_TRUE(cli.ReadLine());
    EXPECT_FALSE(ChildrenOf(cli.pid()).empty());
    Send(cli);
    EXPECT_EQ(cli.Finish(), GetParam().status);
    EXPECT_NE(cli.err.find(Utf8(u8"（已中断）")), std::string::npos) << cli.err;
  }
  const pid_t leftover = ::waitpid(-1, nullptr, WNOHANG);
  EXPECT_TRUE(leftover == -1 && errno == ECHILD) << "a worker still runs";
  while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  ExpectOnlyWholeOutputs(out_);
  EXPECT_LT(FilesBelow(out_).size(), FilesBelow(photos).size());
  // Nor is anything of the worker's jobs left in the private runtime folder.
  for (const auto& entry : fs::directory_iterator(runtime_.folder())) {
    EXPECT_EQ(entry.path().filename().string().rfind("source-", 0), std::string::npos);
    EXPECT_EQ(entry.path().filename().string().rfind("folder-", 0), std::string::npos);
  }
}

// The first signal decides the exit status; the second, whichever it is, ends the run.
INSTANTIATE_TEST_SUITE_P(TwoSignals, CliSecondSignal,
                         ::testing::Values(SignalCase{{SIGINT, SIGINT}, 130},
                                           SignalCase{{SIGTERM, SIGINT}, 143},
                                           SignalCase{{SIGTERM, SIGTERM}, 143}),
                         CaseName);

}  // namespace
}  // namespace bj::cli

namespace bj::cli {
namespace {

// The path, size after, quality, width and height of each file of --json output, from jq.
std::vector<std::vector<std::string>> LimitedFiles(const fs::path& jsonFile) {
  std::string result;
  FILE* pipe = ::popen(("jq -r 'select(.type == \"file\") | [.path, .bytes_after, (.quality // 0), "
                        "(.width // 0), (.height // 0)] | @tsv' '" +
                        jsonFile.string() + "' 2>&1")
                           .c_str(),
                       "r");
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.append(buffer, n);
  ::pclose(pipe);
  std::vector<std::vector<std::string>> files;
  for (const std::string& line : Lines(result)) files.push_back(Fields(line));
  return files;
}

struct TargetCase {
  std::string name;
  std::string size;    // as given to -S
  std::int64_t limit;  // in bytes
  bool scaled;         // the photographs need scaling at this limit (the noisy picture may too)
};

class CliTargetSize : public CliRuns, public ::testing::WithParamInterface<TargetCase> {
 protected:
  void SetUp() override {
    CliRuns::SetUp();
    fs::remove_all(in_);
    for (const char* name : {"Storm.jpg", "Blinds.jpg"}) {
      Write(in_ / name, Read(fs::path("/usr/share/backgrounds/mate/nature") / name));
    }
    Write(in_ / "noisy.jpg", picture_writers::MakeDetailedJpeg(300, 200, 100));
  }
};

// Real photographs to a limit, with their Exif: every output at most the limit, and the
// JSON names the quality; the next quality up, converted on its own, is over the limit.
// Where the limit needs scaling, the JSON's size is the output's.
TEST_P(CliTargetSize, EveryOutputFitsAtTheBestQuality) {
  const TargetCase& c = GetParam();
  const fs::path jsonFile = root_ / "lines.json";
  const CliRun run =
      RunCli({"--json", "-S", c.size, "-q", "90", "--keep-metadata", "-o", Out(), In()});
  ASSERT_EQ(run.status, 0) << run.err;
  { std::ofstream(jsonFile) << run.out; }
  const auto files = LimitedFiles(jsonFile);
  ASSERT_EQ(files.size(), 3u) << run.out;
  for (const auto& file : files) {
    ASSERT_EQ(file.size(), 5u);
    const fs::path output = out_ / fs::path(file[0]).filename();
    const std::int64_t size = static_cast<std::int64_t>(fs::file_size(output));
    EXPECT_EQ(std::stoll(file[1]), size);
    EXPECT_LE(size, c.limit) << file[0];
    const int quality = std::stoi(file[2]);
    const int width = std::stoi(file[3]);
    if (c.scaled && fs::path(file[0]).filename() != "noisy.jpg") {
      EXPECT_GT(width, 0) << file[0];
    }
    if (width > 0) {
      EXPECT_EQ(quality, 30) << file[0];
      const auto picture = SizeOf(output);
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->width, width);
      EXPECT_EQ(picture->height, std::stoi(file[4]));
      continue;
    }
    ASSERT_GE(quality, 30) << file[0];
    if (quality == 90) continue;
    const fs::path next = root_ / "next";
    const CliRun up = RunCli({"-q", std::to_string(quality + 1), "--keep-metadata",
                              "--keep-larger", "-o", next.string(), file[0]});
    ASSERT_EQ(up.status, 0) << up.err;
    EXPECT_GT(static_cast<std::int64_t>(fs::file_size(next / output.filename())), c.limit)
        << file[0] << " at " << quality + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, CliTargetSize,
                         ::testing::Values(TargetCase{"Kilobytes", "150K", 150 * 1024, false},
                                           TargetCase{"Bytes", "60000", 60000, false},
                                           // Blinds keeps nearly 12 KB of photo information.
                                           TargetCase{"Scaled", "0.013M", 13631, true}),
                         [](const auto& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace bj::cli
