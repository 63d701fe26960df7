// batchjpeg-cli --settings: the real program converts with what the window saved in its
// settings file (found through XDG_CONFIG_HOME, as the window finds it), with the
// options given on top. Each case converts the same small folder twice, once with the
// saved settings and once with the options that say the same, and compares the outputs
// byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tests/cli/cli_process.h"
#include "tests/imaging/picture_writers.h"
#include "tests/imaging/test_folder.h"
#include "tests/platform/scoped_runtime_dir.h"

namespace bj::cli {
namespace {

namespace fs = std::filesystem;
using bj::testing::CliRun;
using bj::testing::RunCli;

// Every file of a folder with its bytes.
std::map<std::string, Bytes> Outputs(const fs::path& folder) {
  std::map<std::string, Bytes> outputs;
  // A folder that was never made gives an empty map, the same as an empty folder, so two runs that
  // both wrote nothing would compare equal.
  if (!fs::exists(folder)) return outputs;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // A file that can't be read counts as one without bytes; its name still takes part in the
    // comparison.
    outputs[entry.path().filename().string()] = ReadFile(entry.path().string()).value_or(Bytes{});
  }
  return outputs;
}

// The search resumes one character after the last match began, so overlapping matches count too:
// "aa" is found twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class CliSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = TestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    in_ = root_ / "photos";
    fs::create_directories(in_);
    // The 80 wide picture is over every width limit the cases below set (20, 40 and 50); the 30
    // wide one is over 20 only.
    picture_writers::WriteBytes(in_ / "wide.jpg", picture_writers::MakeJpeg(80, 60));
    picture_writers::WriteBytes(in_ / "narrow.jpg", picture_writers::MakeJpeg(30, 40));
  }

  void SaveSettings(std::string_view bytes) const {
    fs::create_directories(fs::path(config_.settingsFile()).parent_path());
    picture_writers::WriteBytes(config_.settingsFile(), Bytes(bytes.begin(), bytes.end()));
  }

  // The folder's outputs of a run with these options (into a folder of its own).
  CliRun Run(const std::string& name, std::vector<std::string> options) const {
    // The options arrive by value, so the output folder and the input are appended to a copy and
    // the caller's list stays as it was.
    options.insert(options.end(), {"-o", (root_ / name).string(), in_.string()});
    return RunCli(options);
  }
  std::map<std::string, Bytes> OutputsOf(const std::string& name) const {
    return Outputs(root_ / name);
  }

  // Built before SetUp and kept until the test ends, so all runs of one test look for the settings
  // in the same place.
  ScopedRuntimeDir runtime_;
  ScopedConfigHome config_;
  fs::path root_;
  fs::path in_;
};

// What the window saved (the file's bytes as the window writes them), the options given
// with --settings, and the options alone that must convert the same.
struct SavedCase {
  const char* name;
  // Only a view: the text must outlive the registered cases, as a literal or a constexpr does. A
  // zero byte in a literal would cut it short.
  std::string_view saved;
  std::vector<std::string> alongside;
  std::vector<std::string> same;
};

class CliSavedSettings : public CliSettings, public ::testing::WithParamInterface<SavedCase> {};

TEST_P(CliSavedSettings, ConvertAsTheOptionsThatSayTheSame) {
  const SavedCase& c = GetParam();
  SaveSettings(c.saved);
  std::vector<std::string> withSettings{"--settings"};
  withSettings.insert(withSettings.end(), c.alongside.begin(), c.alongside.end());
  const CliRun saved = Run("saved", withSettings);
  ASSERT_EQ(saved.status, 0) << saved.err;
  // Exit status 0 doesn't rule out a complaint: a run whose settings file is missing also ends
  // with 0 and names the file on stderr.
  EXPECT_EQ(saved.err.find("batchjpeg-cli:"), std::string::npos) << saved.err;
  ASSERT_EQ(Run("given", c.same).status, 0);
  const auto outputs = OutputsOf("saved");
  // Without this count, two empty maps would pass the comparison below.
  EXPECT_EQ(outputs.size(), 2u);
  EXPECT_EQ(outputs, OutputsOf("given"));
}

// Resizing is on and keeping the proportions is off, so the height of 10 applies as well as the
// width of 40. The saved folder /elsewhere/ has no say in these tests, as Run always passes -o.
constexpr std::string_view kResizedFixedHeight =
    "[选择框]\n选择框保持宽高比例=假\n选择框修改尺寸=真\n选择框保留照片信息=假\n"
    "选择框保留原图=真\n[编辑框]\n编辑框2=\n编辑框文件大小=1\n编辑框线程=2\n"
    "编辑框图像质量=30\n编辑框最大高度=10\n编辑框最大宽度=40\n编辑框保存目录=/elsewhere/\n";

// A given width drops the saved height along with the saved width: with --max-width 20 the 80x60
// picture becomes 20x15, not 20x10. A saved quality of 500 settles at 99, while stray bytes before
// the first section and an empty width change nothing. A section header without its closing
// bracket leaves plain defaults, hence two empty option lists.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliSavedSettings,
    ::testing::Values(SavedCase{"QualityAndFixedSize",
                                kResizedFixedHeight,
                                {},
                                {"-q", "30", "--max-width", "40", "--max-height", "10"}},
                      SavedCase{"GivenQualityWins",
                                kResizedFixedHeight,
                                {"-q", "80"},
                                {"-q", "80", "--max-width", "40", "--max-height", "10"}},
                      SavedCase{"GivenWidthWinsWithItsOwnHeightRule",
                                kResizedFixedHeight,
                                {"--max-width", "20"},
                                {"-q", "30", "--max-width", "20"}},
                      SavedCase{"WidthInProportion",
                                "[选择框]\n选择框修改尺寸=真\n[编辑框]\n编辑框最大宽度=50\n",
                                {},
                                {"--max-width", "50"}},
                      SavedCase{"PhotoChoices",
                                "[选择框]\n选择框保留照片信息=真\n选择框保留原图=假\n",
                                {},
                                {"--keep-metadata", "--keep-larger"}},
                      SavedCase{"OutOfRangeQualitySettlesAsInTheWindow",
                                "\xFF\xFE stray\n[编辑框]\n编辑框图像质量=500\n编辑框最大宽度=\n",
                                {},
                                {"-q", "99"}},
                      SavedCase{
                          "UnfinishedFileGivesTheDefaults", "[选择框\n选择框修改尺寸", {}, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(CliSettings, SavedMinimumSizeSkipsAndAGivenOneWins) {
  SaveSettings("[编辑框]\n编辑框文件大小=1000\n");
  const CliRun skipping = Run("skipping", {"--settings"});
  ASSERT_EQ(skipping.status, 0) << skipping.err;
  // The tabs on both sides match the whole outcome field, so a file name or message holding the
  // word isn't counted.
  EXPECT_EQ(Occurrences(skipping.out, "\tskipped\t"), 2u) << skipping.out;
  const CliRun converting = Run("converting", {"--settings", "--min-size", "1"});
  EXPECT_EQ(Occurrences(converting.out, "\tconverted\t"), 2u) << converting.out;
}

TEST_F(CliSettings, WithoutTheOptionTheFileIsNotRead) {
  SaveSettings(kResizedFixedHeight);
  ASSERT_EQ(Run("plain", {}).status, 0);
  // The saved file asks for quality 30 and a 40x10 limit, so reading it would make the plain run
  // differ from this one at 60.
  ASSERT_EQ(Run("defaults", {"-q", "60"}).status, 0);
  EXPECT_EQ(OutputsOf("plain"), OutputsOf("defaults"));
}

TEST_F(CliSettings, MissingFileGivesTheWindowsDefaultsSaidOnce) {
  const CliRun run = Run("missing", {"--settings"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Occurrences(run.err, config_.settingsFile()), 1u) << run.err;
  ASSERT_EQ(Run("defaults", {}).status, 0);
  EXPECT_EQ(OutputsOf("missing"), OutputsOf("defaults"));
  // The run uses the defaults without writing them out as a new settings file.
  EXPECT_FALSE(fs::exists(config_.settingsFile()));
}

TEST_F(CliSettings, UnreadableFileIsAnErrorNamingIt) {
  // A folder where the file belongs cannot be read as one.
  fs::create_directories(config_.settingsFile());
  // The quality given here doesn't stand in for the file: --settings fails even when other options
  // are valid.
  const CliRun run = Run("unread", {"--settings", "-q", "70"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(Occurrences(run.err, "\n"), 1u) << run.err;
  EXPECT_NE(run.err.find(config_.settingsFile()), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  // The error comes before any work: no result lines, and not even the output folder is made.
  EXPECT_FALSE(fs::exists(root_ / "unread"));
}

}  // namespace
}  // namespace bj::cli
