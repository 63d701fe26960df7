// The per-file job driven through the real window: the size filter, finding and
// taking the row's result line in the result box, the statuses and counts, the
// worker's end, automatic scrolling. Most rows run the fake worker, whose script is
// the row's file; the real worker converts real pictures.
#include <sched.h>

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QImage>
#include <QScrollBar>

#include "engine/embedded_worker.h"
#include "engine/per_file_job.h"
#include "platform/processor_affinity.h"
#include "tests/ui/batch_window_fixture.h"

namespace bj::engine::testing {
namespace {

// The four leading spaces belong to the status and must survive from the worker's line to the
// list.
constexpr std::string_view kOk = "    处理成功！7 KB";

using PerFileJobTest = BatchWindowTest;

// One file size against one minimum. The minimum is text because it is typed into the control, and
// processed tells whether the row gets as far as the worker.
struct SizeCase {
  const char* name;
  int bytes;  // -1: the file is missing
  const char* minimum;
  bool processed;
};

class SizeFilterTest : public BatchWindowTest, public ::testing::WithParamInterface<SizeCase> {};

// The script comes first; the padding after it only sets the file's size.
TEST_P(SizeFilterTest, SkipsFilesUnderTheMinimumWithoutCounting) {
  MakeEngine(kFakeWorker);
  const SizeCase& c = GetParam();
  // The script ends in a # that opens a comment, so the padding only lengthens that comment. The
  // text is 29 bytes long in UTF-8, less than the smallest size used (100), so resize never cuts
  // the command.
  std::string script = "say " + std::string(kOk) + "\n#";
  std::string path = root_ + "/missing";
  if (c.bytes >= 0) {
    script.resize(static_cast<std::size_t>(c.bytes), '#');
    path = WriteFile("sized", script);
    ASSERT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(c.bytes));
  }
  SetRows({path});
  toolkit().SetText(names::kMinimumSizeBox, c.minimum);
  RunBatch();
  if (c.processed) {
    // The missing file has no script to answer with, so its row reaches the worker and ends as an
    // unknown failure.
    EXPECT_EQ(Status(1), c.bytes >= 0 ? Text(kOk) : Text(kStatusUnknownFailure));
    EXPECT_EQ(state_.successCount.load() + state_.failureCount.load(), 1);
  } else {
    EXPECT_EQ(Status(1), kStatusNotNeeded);
    EXPECT_EQ(state_.successCount.load(), 0);
    EXPECT_EQ(state_.failureCount.load(), 0);
  }
}

// Sizes are rounded to whole KB before the comparison: 1535 bytes are just under 1.5 KB and give
// 1, below the minimum of 2, while 1536 are exactly 1.5 and give 2. A missing file counts as 0. A
// minimum of 1 leaves the filter off, so even 100 bytes go through.
INSTANTIATE_TEST_SUITE_P(Sizes, SizeFilterTest,
                         ::testing::Values(SizeCase{"JustUnderHalf", 1535, "2", false},
                                           SizeCase{"ExactlyHalf", 1536, "2", true},
                                           SizeCase{"MissingCountsAsNothing", -1, "2", false},
                                           SizeCase{"MissingWithoutFilterGoesToTheWorker", -1, "1",
                                                    true},
                                           SizeCase{"MinimumOneFiltersNothing", 100, "1", true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PerFileJobTest, TakesOnlyItsOwnRowsLineAndLeavesTheOthersByteForByte) {
  MakeEngine(kFakeWorker);
  const std::string script = WriteFile("two", "say " + std::string(kOk) + "\n");
  SetRows({script, script});
  // Row 1 is left out of the batch, so its status stays empty and a single success is counted.
  state_.startRow = 2;
  // 12's line ends in the very bytes of row 2's line.
  const Text others = "12\t" + Text(kOk) + "\r\n21\t" + Text(kOk) + "\r\n";
  toolkit().SetText(names::kResultBox, others);
  RunBatch();
  EXPECT_EQ(Status(1), "");
  EXPECT_EQ(Status(2), kOk);  // the four leading spaces kept
  EXPECT_EQ(state_.successCount.load(), 1);
  EXPECT_EQ(state_.failureCount.load(), 0);
  // The job removes its own line together with the line end and leaves nothing else changed.
  EXPECT_EQ(Box(), others);
}

class MalformedLineTest : public BatchWindowTest,
                          public ::testing::WithParamInterface<const char*> {};

// The raw command puts the text into the result box as it stands, without adding a row number.
// Starting at row 5 runs that row alone. Since the line is not accepted, the row fails and the
// line remains in the box.
TEST_P(MalformedLineTest, IsNeverTaken) {
  MakeEngine(kFakeWorker);
  const std::string script = WriteFile("five", std::string("raw ") + GetParam() + "\n");
  SetRowsOfScript(5, script);
  state_.startRow = 5;
  RunBatch();
  EXPECT_EQ(Status(5), kStatusUnknownFailure);
  EXPECT_EQ(state_.failureCount.load(), 1);
  EXPECT_EQ(Box(), Text(GetParam()) + "\r\n");
}

// An accepted line is the bare row number, one tab and a status that is not empty and holds no
// further tab. The cases break this in turn: no status, a second tab, a third one at the end, a
// leading zero, a space before or after the number, and no tab at all.
INSTANTIATE_TEST_SUITE_P(Lines, MalformedLineTest,
                         ::testing::Values("5\t", "5\ta\tb", "5\ta\tb\t", "05\tx", " 5\tx", "5 \tx",
                                           "5"));

TEST_F(PerFileJobTest, AStaleLineOfTheRowIsNotTakenForTheNewAnswer) {
  MakeEngine(kFakeWorker);
  // The pause leaves the old lines time to be taken by mistake: unless they are gone before the
  // answer arrives, the row would end as a success.
  const std::string script = WriteFile("three", "sleep 300\nsay 失败！原因：文件不存在\n");
  SetRowsOfScript(3, script);
  state_.startRow = 3;
  toolkit().SetText(names::kResultBox, "3\t" + Text(kOk) + "\r\n3\t" + Text(kOk) + "\r\n");
  RunBatch();
  EXPECT_EQ(Status(3), "失败！原因：文件不存在");
  EXPECT_EQ(state_.successCount.load(), 0);
  EXPECT_EQ(state_.failureCount.load(), 1);
  // Both old lines are gone as well as the new one.
  EXPECT_EQ(Box(), "");
}

TEST_F(PerFileJobTest, AWorkerSlowerThanTenSecondsStillSucceeds) {
  MakeEngine(kFakeWorker);
  // 10.5 seconds, just past the ten, so a limit of ten seconds would fail this row.
  SetRows({WriteFile("slow", "sleep 10500\nsay " + std::string(kOk) + "\n")});
  RunBatch();
  EXPECT_EQ(Status(1), kOk);
  EXPECT_EQ(state_.successCount.load(), 1);
}

TEST_F(PerFileJobTest, AWorkerThatEndsWithoutALineFails) {
  MakeEngine(kFakeWorker);
  // Two ways to stay silent: a script that ends without saying anything, and a script file that
  // does not exist.
  SetRows({WriteFile("silent", "sleep 50\n"), root_ + "/no script"});
  RunBatch();
  EXPECT_EQ(Status(1), kStatusUnknownFailure);
  EXPECT_EQ(Status(2), kStatusUnknownFailure);
  EXPECT_EQ(state_.failureCount.load(), 2);
}

TEST_F(PerFileJobTest, AWorkerThatCannotStartFails) {
  MakeEngine(root_ + "/not a program");
  // A directory occupies the worker's path, so something exists there that cannot be run. A path
  // with nothing there would not do, since a missing worker file gets written anew.
  std::filesystem::create_directory(root_ + "/not a program");
  SetRows({WriteFile("any", "")});
  RunBatch();
  EXPECT_EQ(Status(1), kStatusUnknownFailure);
  EXPECT_EQ(state_.failureCount.load(), 1);
}

TEST_F(PerFileJobTest, AWorkerOverItsTimeIsKilledAndFails) {
  BatchEngineOptions options;
  options.workerTimeLimit = std::chrono::milliseconds(300);
  MakeEngine(kFakeWorker, options);
  // The script would sleep for a minute, far beyond the 300 ms limit, so only the kill can end the
  // batch early.
  SetRows({Script("hung", "sleep 60000\nsay " + std::string(kOk) + "\n")});
  RunBatch();
  EXPECT_EQ(Status(1), kStatusUnknownFailure);
  EXPECT_EQ(state_.failureCount.load(), 1);
  // Killed before it could log its end.
  EXPECT_EQ(LogLines().size(), 1u);
}

TEST_F(PerFileJobTest, TheRealWorkerConvertsAPicture) {
  MakeEngine(kRealWorker);
  QImage picture(35, 39, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(root_ + "/red.png")));
  // The second picture does not exist. The real worker reports this itself, so the status carries
  // its reason and not the unknown failure that a silent worker gets.
  SetRows({root_ + "/red.png", root_ + "/missing.png"});
  toolkit().SetText(names::kMinimumSizeBox, "1");
  RunBatch();
  EXPECT_EQ(Status(1), "    处理成功！0 KB");
  EXPECT_TRUE(std::filesystem::exists(root_ + "/out/red.jpg"));
  EXPECT_EQ(Status(2), "失败！原因：文件不存在");
  EXPECT_EQ(state_.successCount.load(), 1);
  EXPECT_EQ(state_.failureCount.load(), 1);
  EXPECT_EQ(Box(), "");
}

// Another copy of the program removed the worker file when its window closed.
TEST_F(PerFileJobTest, AMissingWorkerFileIsWrittenAgain) {
  const std::string workerPath = runtime_.folder() + "/Vashtorin";
  MakeEngine(workerPath);
  // Shows that making the engine does not write the file, so the copy found after the batch was
  // written during it.
  ASSERT_FALSE(std::filesystem::exists(workerPath));
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(QString::fromStdString(root_ + "/blue.png")));
  SetRows({root_ + "/blue.png"});
  RunBatch();
  EXPECT_EQ(Status(1), "    处理成功！0 KB");
  ASSERT_EQ(std::filesystem::file_size(workerPath), EmbeddedWorker().size());
  // The owner may read, write and run the file; group and others get no rights.
  EXPECT_EQ((std::filesystem::status(workerPath).permissions() & std::filesystem::perms::all),
            std::filesystem::perms::owner_all);
}

// The program keeps itself on one processor; its workers get the whole machine.
TEST_F(PerFileJobTest, WorkersAreNotHeldToTheProgramsProcessor) {
  cpu_set_t before;
  ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
  // On a single processor the narrowed and the full set are the same, so the test could show
  // nothing.
  if (CPU_COUNT(&before) < 2) GTEST_SKIP() << "one processor only";
  MakeEngine(kFakeWorker);
  SetRows({Script("where", "")});
  // Holds this process to the first processor. A child process inherits that by default, so the
  // worker would log a count of 1 unless the engine widened it again.
  ASSERT_TRUE(SetProcessorMask(1));
  RunBatch();
  ::sched_setaffinity(0, sizeof before, &before);
  ASSERT_EQ(LogLines().size(), 2u);
  // The last number is the count of processors the worker may use: on a machine with eight, the
  // line reads "start 1 8".
  EXPECT_EQ(LogLines()[0], "start 1 " + std::to_string(CPU_COUNT(&before)));
}

struct PhotoChoiceCase {
  const char* name;
  bool keepMetadata;
  bool keepLarger;
  bool carriesXmp;  // the output
};

class PhotoChoiceTest : public BatchWindowTest,
                        public ::testing::WithParamInterface<PhotoChoiceCase> {};

// The two check boxes travel with the job to the real worker: a small JPEG stored at
// quality 20, carrying an XMP segment, in a batch at quality 95. Already at the quality,
// it is kept whatever 压缩后更大则保留原图 says, and carries its XMP only with
// 保留照片信息.
TEST_P(PhotoChoiceTest, TheCheckBoxesReachTheWorker) {
  MakeEngine(kRealWorker);
  QImage picture(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    // The colours run across the picture and stay within a byte: 63 * 4 = 252 and 47 * 5 = 235.
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x * 4, y * 5, 90));
  }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&buffer, "JPEG", 20));
  const std::string xmp = "http://ns.adobe.com/xap/1.0/";
  const std::string payload = xmp + '\0' + "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
  // A JPEG segment is a two-byte marker, here APP1, then a two-byte length with the high byte
  // first that counts itself but not the marker. The payload is 66 bytes (28 of identifier, a zero
  // byte, 37 of XML), so the length is 68, written as 00 44.
  const std::string segment = std::string("\xFF\xE1") + char((payload.size() + 2) >> 8) +
                              char((payload.size() + 2) & 0xFF) + payload;
  // The first two bytes of a JPEG are its start marker; the segment has to follow them directly.
  const std::string source =
      WriteFile("small.jpg", jpeg.left(2).toStdString() + segment + jpeg.mid(2).toStdString());
  SetRows({source});
  toolkit().SetText(names::kQualityBox, "95");
  toolkit().SetChecked(names::kKeepMetadataCheckBox, GetParam().keepMetadata ? 1 : 0);
  toolkit().SetChecked(names::kKeepLargerCheckBox, GetParam().keepLarger ? 1 : 0);
  RunBatch();

  const Text status = Status(1);
  const Text kept = "（已是目标质量，已保留）";
  // The file size stands between the fixed beginning and the fixed end of the status, so only
  // these two are compared.
  EXPECT_EQ(status.rfind("    处理成功！", 0), 0u) << status;
  EXPECT_TRUE(status.size() > kept.size() && status.ends_with(kept)) << status;
  EXPECT_EQ(state_.successCount.load(), 1);
  const std::string written = ReadBytes(root_ + "/out/small.jpg");
  // Looks for the XMP identifier in the raw bytes of the output, which needs no JPEG reader.
  EXPECT_EQ(written.find(xmp) != std::string::npos, GetParam().carriesXmp);
}

// The second case differs from the first only in the check box for larger results and expects the
// same output, which shows that this box does not decide here.
INSTANTIATE_TEST_SUITE_P(
    Choices, PhotoChoiceTest,
    ::testing::Values(PhotoChoiceCase{"NothingKept", false, false, false},
                      PhotoChoiceCase{"LargerKept", false, true, false},
                      PhotoChoiceCase{"InformationKept", true, false, true}),
    [](const auto& param) { return std::string(param.param.name); });

struct ScrollCase {
  const char* name;
  bool autoScroll;
};

class AutoScrollTest : public BatchWindowTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(AutoScrollTest, ScrollsToTheJobsRowOnlyWhenSwitchedOn) {
  MakeEngine(kFakeWorker);
  SetRowsOfScript(300, WriteFile("done", "say " + std::string(kOk) + "\n"));
  // Rows 299 and 300 run, both far below the visible part of the list, so following them must move
  // the scroll bar.
  state_.startRow = 299;
  if (!GetParam().autoScroll) {
    // The menu item starts checked, so one trigger switches scrolling off; the case with scrolling
    // on leaves it alone.
    toolkit().Menu(names::kListMenu)->Item(names::kMenuAutoScroll)->trigger();
  }
  ASSERT_EQ(window_.AutoScroll(), GetParam().autoScroll);
  auto* list = static_cast<QAbstractScrollArea*>(toolkit().ControlWidget(names::kFileList));
  // The bar has to start at the top for its later value to tell whether the batch moved it.
  ASSERT_EQ(list->verticalScrollBar()->value(), 0);
  RunBatch();
  EXPECT_EQ(Status(300), kOk);
  if (GetParam().autoScroll) {
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
  } else {
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Switch, AutoScrollTest,
                         ::testing::Values(ScrollCase{"On", true}, ScrollCase{"Off", false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bj::engine::testing
