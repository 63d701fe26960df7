// The worker program, run as the main program runs it, on real files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

#include "platform/result_lock.h"
#include "tests/imaging/convert_fixtures.h"
#include "tests/worker/worker_harness.h"
#include "worker/worker_run.h"

namespace {

using namespace worker_harness;
using bj::worker::JobParameters;

enum class Kind { kJpeg, kPng };

// Pictures in four coloured quadrants, made once per size: a 4000 x 3000 JPEG of flat
// areas is small in bytes but takes the worker through a full-size decode.
const std::vector<std::uint8_t>& Picture(Kind kind, int width, int height) {
  static std::map<std::tuple<Kind, int, int>, std::vector<std::uint8_t>> made;
  auto& bytes = made[{kind, width, height}];
  if (bytes.empty()) {
    bytes = kind == Kind::kJpeg ? convert_fixtures::MakeJpeg(width, height, 3, 90)
                                : convert_fixtures::MakePng(width, height, 3);
  }
  return bytes;
}

std::string SuccessLine(int row, const std::string& target) {
  return std::to_string(row) + "\t    处理成功！" +
         std::to_string(std::filesystem::file_size(target) / 1024) + " KB\r\n";
}

std::string FailureLine(int row, const std::string& reason) {
  return std::to_string(row) + "\t失败！原因：" + reason + "\r\n";
}

// --- The steps that need no process -------------------------------------------------

struct AspectCase {
  int height, width, maxWidth, expected;
};

void PrintTo(const AspectCase& c, std::ostream* out) {
  *out << c.width << " x " << c.height << " at " << c.maxWidth;
}

class KeepAspect : public testing::TestWithParam<AspectCase> {};

TEST_P(KeepAspect, RoundsTheSinglePrecisionRatioHalfAwayFromZero) {
  const AspectCase c = GetParam();
  EXPECT_EQ(bj::worker::KeepAspectHeight(c.height, c.width, c.maxWidth), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepAspect,
    testing::Values(AspectCase{3000, 4000, 800, 600}, AspectCase{2000, 3000, 1000, 667},
                    // 1/3 in single precision is a little above 1/3: 300.00001 gives 300.
                    AspectCase{1000, 3000, 900, 300},
                    // An exact half rounds up; 2/3 in single precision is just above it.
                    AspectCase{1, 4, 2, 1}, AspectCase{2, 3, 3, 2},
                    // 0.1 in single precision is 0.100000001490116: 5 x it is 0.5000000075.
                    AspectCase{1, 10, 5, 1}, AspectCase{2, 5000, 100, 0},
                    AspectCase{5000, 800, 799, 4994}));

struct RedrawCase {
  const char* name;
  bool keepAspect;
  int maxWidth, maxHeight;
  int width, height;
  std::optional<bj::worker::RedrawSize> expected;
};

void PrintTo(const RedrawCase& c, std::ostream* out) { *out << c.name; }

class RedrawRule : public testing::TestWithParam<RedrawCase> {};

TEST_P(RedrawRule, RedrawsOnlyWhatIsTooWideAndAtLeastOnePixel) {
  const RedrawCase c = GetParam();
  JobParameters job;
  job.resize = true;
  job.keepAspect = c.keepAspect;
  job.maxWidth = c.maxWidth;
  job.maxHeight = c.maxHeight;
  const auto size = bj::worker::RedrawSizeFor(job, c.height, c.width);
  ASSERT_EQ(size.has_value(), c.expected.has_value());
  if (size) {
    EXPECT_EQ(size->width, c.expected->width);
    EXPECT_EQ(size->height, c.expected->height);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RedrawRule,
    testing::Values(
        RedrawCase{"KeepAspectWide", true, 800, 600, 4000, 3000, bj::worker::RedrawSize{800, 600}},
        RedrawCase{"JustTooWide", true, 800, 600, 801, 10, bj::worker::RedrawSize{800, 10}},
        RedrawCase{"AsWideAsAllowed", true, 800, 600, 800, 5000, std::nullopt},
        RedrawCase{"Stretched", false, 800, 600, 1000, 1000, bj::worker::RedrawSize{800, 600}},
        RedrawCase{"NarrowAndTall", false, 800, 600, 700, 3000, std::nullopt},
        RedrawCase{"NoMaximumWidth", true, 0, 600, 4000, 3000, std::nullopt},
        RedrawCase{"NegativeMaximumWidth", false, -5, 600, 4000, 3000, std::nullopt},
        RedrawCase{"NoMaximumHeight", false, 800, 0, 4000, 3000, std::nullopt},
        RedrawCase{"MaximumHeightUnusedWhenKeepingAspect", true, 800, 0, 4000, 3000,
                   bj::worker::RedrawSize{800, 600}},
        RedrawCase{"HeightRoundsToZero", true, 100, 600, 5000, 2, std::nullopt},
        RedrawCase{"UnreadablePicture", true, 800, 600, 0, 0, std::nullopt}),
    [](const testing::TestParamInfo<RedrawCase>& param) { return param.param.name; });

// --- The program --------------------------------------------------------------------

class Worker : public WorkerTest {};

TEST_F(Worker, WithoutAnArgumentEndsAtOnceTouchingNothing) {
  bj::ChildProcess child = Start(std::vector<bj::Text>{});
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(Box(), "");
  EXPECT_TRUE(Listing(out_).empty());
  EXPECT_EQ(Listing(env_.folder()), std::vector<std::string>{"box-" + std::to_string(kBox)});
}

TEST_F(Worker, AnArgumentThatIsNoJobEndsWithMinusOneAndNoLine) {
  // "not{|}a{|}job" has three fields; the others are no base64 of ten fields at all.
  for (const char* argument : {"bm90e3x9YXt8fWpvYg==", "", "!!!!", "5L2g5aW9"}) {
    bj::ChildProcess child = Start(std::vector<bj::Text>{argument});
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.Wait(), 255) << argument;
  }
  EXPECT_EQ(Box(), "");
  EXPECT_TRUE(Listing(out_).empty());
}

TEST_F(Worker, FurtherArgumentsAreIgnored) {
  WriteBytes(in_ + "a.png", Picture(Kind::kPng, 64, 48));
  JobParameters job = Job(in_ + "a.png");
  bj::ChildProcess child = Start(std::vector<bj::Text>{*bj::worker::EncodeJob(job), "more", "x"});
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(Box(), SuccessLine(7, out_ + "a.jpg"));
}

struct SizeCase {
  const char* name;
  Kind kind;
  int width, height;
  bool resize, keepAspect;
  int maxWidth, maxHeight;
  Size expected;
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class WorkerSizes : public WorkerTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(WorkerSizes, ConvertsAtTheRightSizeAndReportsTheKilobytes) {
  const SizeCase c = GetParam();
  const std::string name = c.kind == Kind::kJpeg ? "p.jpg" : "p.png";
  WriteBytes(in_ + name, Picture(c.kind, c.width, c.height));
  JobParameters job = Job(in_ + name);
  job.resize = c.resize;
  job.keepAspect = c.keepAspect;
  job.maxWidth = c.maxWidth;
  job.maxHeight = c.maxHeight;
  ASSERT_EQ(Run(job), 0);
  EXPECT_EQ(JpegSize(out_ + "p.jpg"), c.expected);
  EXPECT_EQ(Box(), SuccessLine(7, out_ + "p.jpg"));
  const bool redrawn = c.expected != Size{c.width, c.height};
  // A redrawn PNG leaves its BMP beside the JPEG; nothing else ever stays.
  const std::vector<std::string> expected = redrawn && c.kind == Kind::kPng
                                                ? std::vector<std::string>{"p.jpg", "p.png"}
                                                : std::vector<std::string>{"p.jpg"};
  EXPECT_EQ(Listing(out_), expected);
  EXPECT_EQ(ReadBytes(in_ + name), Picture(c.kind, c.width, c.height));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkerSizes,
    testing::Values(
        SizeCase{"NoResizeOwnSize", Kind::kPng, 1000, 1000, false, true, 800, 600, {1000, 1000}},
        SizeCase{"KeepAspect4000x3000", Kind::kJpeg, 4000, 3000, true, true, 800, 600, {800, 600}},
        SizeCase{"KeepAspect3000x2000At1000",
                 Kind::kJpeg,
                 3000,
                 2000,
                 true,
                 true,
                 1000,
                 600,
                 {1000, 667}},
        SizeCase{"TallButNotTooWide", Kind::kJpeg, 800, 5000, true, true, 800, 600, {800, 5000}},
        SizeCase{"Stretched1000x1000", Kind::kPng, 1000, 1000, true, false, 800, 600, {800, 600}},
        SizeCase{
            "NarrowAndTallNotStretched", Kind::kPng, 700, 3000, true, false, 800, 600, {700, 3000}},
        SizeCase{"NoMaximumWidth", Kind::kPng, 300, 200, true, true, 0, 600, {300, 200}},
        SizeCase{"HeightWouldRoundToZero", Kind::kPng, 2000, 2, true, true, 100, 600, {2000, 2}}),
    [](const testing::TestParamInfo<SizeCase>& param) { return param.param.name; });

TEST_F(Worker, ARedrawnPngLeavesItsBmpUnderTheSourcesName) {
  WriteBytes(in_ + "a.png", Picture(Kind::kPng, 1600, 1200));
  ASSERT_EQ(Run(Job(in_ + "a.png")), 0);
  EXPECT_EQ(Listing(out_), (std::vector<std::string>{"a.jpg", "a.png"}));
  const auto bmp = ReadBytes(out_ + "a.png");
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(bmp[18] | bmp[19] << 8, 800);  // width
  EXPECT_EQ(bmp[22] | bmp[23] << 8, 600);  // height
  EXPECT_EQ(bmp[28], 24);                  // bits per pixel
  EXPECT_EQ(JpegSize(out_ + "a.jpg"), (Size{800, 600}));
}

TEST_F(Worker, ARedrawnJpegLeavesOnlyItsJpeg) {
  for (const char* name : {"b.jpg", "c.JPG"}) {
    WriteBytes(in_ + name, Picture(Kind::kJpeg, 1600, 1200));
    ASSERT_EQ(Run(Job(in_ + name)), 0);
  }
  EXPECT_EQ(Listing(out_), (std::vector<std::string>{"b.jpg", "c.jpg"}));
  EXPECT_EQ(JpegSize(out_ + "b.jpg"), (Size{800, 600}));
  EXPECT_EQ(JpegSize(out_ + "c.jpg"), (Size{800, 600}));
}

struct NameCase {
  const char* name;
  std::string source;  // GB18030, as the main program holds it
  std::string target;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class WorkerNames : public WorkerTest, public testing::WithParamInterface<NameCase> {};

TEST_P(WorkerNames, TheTargetIsTheBaseNameWithJpg) {
  const auto source = bj::Utf8FromText(GetParam().source);
  ASSERT_TRUE(source);
  WriteBytes(in_ + *source, Picture(Kind::kPng, 40, 30));
  JobParameters job = Job(*bj::TextFromUtf8(in_) + GetParam().source);
  ASSERT_EQ(Run(job), 0);
  const std::string target = bj::Utf8FromText(GetParam().target).value_or("");
  EXPECT_EQ(Listing(out_), std::vector<std::string>{target});
  EXPECT_EQ(JpegSize(out_ + target), (Size{40, 30}));
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkerNames,
                         testing::Values(NameCase{"NoExtension", "noext", "noext.jpg"},
                                         NameCase{"TwoDots", "x.y.png", "x.y.jpg"},
                                         NameCase{"BlankAfterTheLastDot", "a.b c", "a.b c.jpg"},
                                         NameCase{"BlankBeforeTheLastDot", "a b.png", "a b.jpg"},
                                         NameCase{"Chinese", "照片.png", "照片.jpg"}),
                         [](const testing::TestParamInfo<NameCase>& param) {
                           return param.param.name;
                         });

TEST_F(Worker, AMissingSaveFolderIsAnEncodingErrorWithoutRedrawAndAMissingFileWithIt) {
  WriteBytes(in_ + "a.png", Picture(Kind::kPng, 1000, 1000));
  JobParameters job = Job(in_ + "a.png");
  job.saveFolder = env_.base() + "/missing/";
  job.resize = false;
  ASSERT_EQ(Run(job), 0);
  EXPECT_EQ(Box(), FailureLine(7, "编码时出错"));
  job.resize = true;
  job.row = 8;
  ASSERT_EQ(Run(job), 0);
  EXPECT_EQ(Box(), FailureLine(7, "编码时出错") + FailureLine(8, "文件不存在"));
  EXPECT_FALSE(std::filesystem::exists(env_.base() + "/missing"));
}

TEST_F(Worker, ASourceThatIsMissingOrNoPictureIsReported) {
  std::ofstream(in_ + "text.png") << "just some text, no picture";
  JobParameters missing = Job(in_ + "gone.png");
  missing.row = 1;
  JobParameters text = Job(in_ + "text.png");
  text.row = 2;
  ASSERT_EQ(Run(missing), 0);
  ASSERT_EQ(Run(text), 0);
  EXPECT_EQ(Box(), FailureLine(1, "文件不存在") + FailureLine(2, "该文件格式不被支持"));
  EXPECT_TRUE(Listing(out_).empty());
}

TEST_F(Worker, AQualityOutsideTheRangeIsABadParameter) {
  WriteBytes(in_ + "a.png", Picture(Kind::kPng, 40, 30));
  JobParameters job = Job(in_ + "a.png");
  job.quality = 0;
  ASSERT_EQ(Run(job), 0);
  EXPECT_EQ(Box(), FailureLine(7, "编码参数错误"));
}

TEST_F(Worker, WithNoMainProgramListeningItStillConvertsAndEnds) {
  listener_.reset();
  WriteBytes(in_ + "a.png", Picture(Kind::kPng, 40, 30));
  ASSERT_EQ(Run(Job(in_ + "a.png")), 0);
  EXPECT_EQ(JpegSize(out_ + "a.jpg"), (Size{40, 30}));
  EXPECT_EQ(Box(), "");
}

// --- The source folder as save folder ----------------------------------------------

TEST_F(Worker, RedrawingIntoTheSourceFolderKeepsTheOriginalPicture) {
  WriteBytes(in_ + "c.png", Picture(Kind::kPng, 1600, 1200));
  JobParameters job = Job(in_ + "c.png");
  job.saveFolder = in_;
  ASSERT_EQ(Run(job), 0);
  EXPECT_EQ(ReadBytes(in_ + "c.png"), Picture(Kind::kPng, 1600, 1200));
  EXPECT_EQ(JpegSize(in_ + "c.jpg"), (Size{800, 600}));
  EXPECT_EQ(Box(), SuccessLine(7, in_ + "c.jpg"));
  // The redrawn picture went through the runtime folder and is gone again.
  EXPECT_EQ(Listing(env_.folder()), (std::vector<std::string>{"box-" + std::to_string(kBox),
                                                              "lock-" + std::to_string(kLock)}));
}

TEST_F(Worker, AJpegRedrawnInItsOwnFolderIsReplacedByItsSmallerForm) {
  WriteBytes(in_ + "b.jpg", Picture(Kind::kJpeg, 1600, 1200));
  JobParameters job = Job(in_ + "b.jpg");
  job.saveFolder = in_;
  ASSERT_EQ(Run(job), 0);
  EXPECT_EQ(Listing(in_), std::vector<std::string>{"b.jpg"});
  EXPECT_EQ(JpegSize(in_ + "b.jpg"), (Size{800, 600}));
}

TEST_F(Worker, AnIntermediateNameLinkedToTheSourceDoesNotOverwriteIt) {
  WriteBytes(in_ + "a.png", Picture(Kind::kPng, 1600, 1200));
  std::filesystem::create_symlink(in_ + "a.png", out_ + "a.png");
  ASSERT_EQ(Run(Job(in_ + "a.png")), 0);
  EXPECT_EQ(ReadBytes(in_ + "a.png"), Picture(Kind::kPng, 1600, 1200));
  EXPECT_EQ(JpegSize(out_ + "a.jpg"), (Size{800, 600}));
}

}  // namespace
