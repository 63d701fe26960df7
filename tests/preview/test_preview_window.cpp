// The preview driven through the real main window, as a user would drive it.
#include <sys/stat.h>
#include <unistd.h>

#include <QSlider>
#include <filesystem>

#include "imaging/draw/picture.h"
#include "imaging/draw/redraw.h"
#include "main/preview/caption.h"
#include "tests/preview/preview_window_fixture.h"
#include "worker/result_lines.h"
#include "worker/result_lines.h"

namespace bj::preview::testing {
namespace {

struct BmpSize {
  int width = 0;
  int height = 0;
};

// Width and height of a BMP file's header; 0 x 0 when it is no BMP.
BmpSize BmpHeader(const Bytes& bytes) {
  // 54 bytes are the 14-byte file header and the 40-byte info header that follows it.
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return {};
  // BMP numbers are little-endian. Putting them together byte by byte needs no alignment and does
  // not depend on the host's byte order.
  auto le32 = [&](std::size_t at) {
    return static_cast<int>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                            static_cast<unsigned>(bytes[at + 3]) << 24);
  };
  return {le32(18), le32(22)};
}

// FF D8 is the marker that starts a JPEG.
bool IsJpeg(const Bytes& bytes) { return bytes.size() > 2 && bytes[0] == 0xFF && bytes[1] == 0xD8; }

using QualityTest = PreviewWindowTest;

TEST_F(QualityTest, TwoTypedDigitsPreviewOnceAtThatQuality) {
  toolkit().SetText("编辑框图像质量", "");
  // Called to discard the previews counted so far, so that the next count covers only the typing.
  Previews();
  Type("编辑框图像质量", "7");
  EXPECT_EQ(Previews(), 0);
  EXPECT_FALSE(Working());
  EXPECT_EQ(toolkit().GetSliderPosition("滑块条1"), 60);

  Type("编辑框图像质量", "5");
  EXPECT_EQ(Previews(), 1);
  EXPECT_EQ(toolkit().GetSliderPosition("滑块条1"), 75);
  EXPECT_TRUE(toolkit().IsVisible("分组框2"));
  // The reference is made anew from the same sample, so equal bytes show that the quality in the
  // box was the one used.
  EXPECT_EQ(Result(), ConvertedSample(75));
  EXPECT_EQ(toolkit().GetPicture("图片框2"), Result());
  EXPECT_EQ(toolkit().GetPicture("图片框1"), Bytes(SamplePhoto().begin(), SamplePhoto().end()));
}

TEST_F(QualityTest, AThirdDigitPreviewsNothingButCountsAtTheNextPreview) {
  toolkit().SetText("编辑框图像质量", "");
  Type("编辑框图像质量", "10");
  Previews();
  Type("编辑框图像质量", "0");
  EXPECT_EQ(Previews(), 0);
  EXPECT_EQ(toolkit().GetSliderPosition("滑块条1"), 10);

  // A size change previews with the number in the box, now 100, although the slider still stands
  // at 10 from the first two digits.
  toolkit().SetText("编辑框最大宽度", "600");
  EXPECT_EQ(Previews(), 1);
  EXPECT_EQ(Result(), ConvertedSample(100));
}

struct SettledQuality {
  const char* left;
  const char* settled;
  int quality;
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failure would show the raw
// bytes of the struct.
void PrintTo(const SettledQuality& c, std::ostream* out) { *out << '"' << c.left << '"'; }

class QualityLostFocusTest : public PreviewWindowTest,
                             public ::testing::WithParamInterface<SettledQuality> {};

// The box holds what the slider can show: an empty or one-digit text becomes the
// default, a number outside 10 to 99 the nearest end of the range.
TEST_P(QualityLostFocusTest, LeavingTheBoxSettlesItsTextAndPreviews) {
  // 33 is no result in the table, so the slider check shows that leaving the box moved it.
  toolkit().SetSliderPosition("滑块条1", 33);
  toolkit().SetText("编辑框图像质量", GetParam().left);
  Previews();
  // The box must have the focus first, or there would be nothing to lose when the next line moves
  // it on.
  Widget("编辑框图像质量")->setFocus();
  Widget("编辑框最大宽度")->setFocus();
  EXPECT_EQ(toolkit().GetText("编辑框图像质量"), GetParam().settled);
  EXPECT_EQ(toolkit().GetSliderPosition("滑块条1"), GetParam().quality);
  EXPECT_EQ(Previews(), 1);
  EXPECT_EQ(Result(), ConvertedSample(GetParam().quality));
}

// 8 is a single digit and becomes 60. 100 is a number above the range and becomes 99. -5 has two
// characters, is read as a number and is raised to 10.
INSTANTIATE_TEST_SUITE_P(Texts, QualityLostFocusTest,
                         ::testing::Values(SettledQuality{"", "60", 60},
                                           SettledQuality{"8", "60", 60},
                                           SettledQuality{"150", "99", 99},
                                           SettledQuality{"100", "99", 99},
                                           SettledQuality{"-5", "10", 10}));

// The counterpart of the settling cases: a text already in range is neither rewritten nor
// previewed.
TEST_F(PreviewWindowTest, LeavingTheQualityBoxWithTwoDigitsChangesNothing) {
  toolkit().SetText("编辑框图像质量", "75");
  Previews();
  Widget("编辑框图像质量")->setFocus();
  Widget("编辑框最大宽度")->setFocus();
  EXPECT_EQ(toolkit().GetText("编辑框图像质量"), "75");
  EXPECT_EQ(Previews(), 0);
}

TEST_F(PreviewWindowTest, ReleasingTheSliderWritesItsPositionAndPreviews) {
  auto* slider = qobject_cast<QSlider*>(Widget("滑块条1"));
  slider->setValue(42);
  Previews();
  // Only the release is sent, because setValue has already moved the slider and the release is
  // what the preview reacts to.
  QTest::mouseRelease(slider, Qt::LeftButton);
  EXPECT_EQ(toolkit().GetText("编辑框图像质量"), "42");
  EXPECT_EQ(settings_.Snapshot().quality, 42);
  // The text change previews too, then the release itself.
  EXPECT_EQ(Previews(), 2);
  EXPECT_EQ(Result(), ConvertedSample(42));
}

TEST_F(PreviewWindowTest, TheResizeBoxSwitchesTheSizeControlsAndFocusesTheWidth) {
  Click("选择框修改尺寸");
  EXPECT_TRUE(settings_.Snapshot().resize);
  EXPECT_TRUE(toolkit().IsEnabled("编辑框最大宽度"));
  // Qt gives no keyboard focus to a disabled widget, so the width box has to be enabled before the
  // focus moves to it.
  EXPECT_EQ(QApplication::focusWidget(), Widget("编辑框最大宽度"));
  Click("选择框修改尺寸");
  EXPECT_FALSE(settings_.Snapshot().resize);
  for (const char* control : {"编辑框最大高度", "编辑框最大宽度", "选择框保持宽高比例"}) {
    EXPECT_FALSE(toolkit().IsEnabled(control)) << control;
  }
  // One preview for each of the two clicks.
  EXPECT_EQ(Previews(), 2);
}

// With the size limit ticked, the processed picture is the one the batch would write
// and its label says the quality (and scale) the limit chose, as the batch's row would.
TEST_F(PreviewWindowTest, TheSizeLimitShowsTheChosenQualityAndScale) {
  struct Limit {
    const char* kilobytes;
    // Whether the limit can be met only by making the picture smaller as well.
    bool scaled;
  };
  for (const Limit limit : {Limit{"60", false}, Limit{"8", true}}) {
    SCOPED_TRACE(limit.kilobytes);
    toolkit().SetText("编辑框限制大小", limit.kilobytes);
    // Clicks in the first round only. In the second the box is already ticked, so the new number
    // alone has to bring the preview.
    if (toolkit().GetChecked("选择框限制文件大小") == 0) Click("选择框限制文件大小");
    const std::int32_t bytes = TextToInt(limit.kilobytes) * 1024;
    EXPECT_EQ(settings_.Snapshot().sizeLimit, bytes);
    const Bytes result = Result();
    ASSERT_FALSE(result.empty());
    EXPECT_LE(static_cast<std::int32_t>(result.size()), bytes);
    const auto choice = worker::ParseSizeChoice(toolkit().GetText("透明标签3"));
    ASSERT_TRUE(choice) << toolkit().GetText("透明标签3");
    // Builds the label again from the parsed choice, so reading and writing that text must agree,
    // and the size shown must be the result's own.
    EXPECT_EQ(toolkit().GetText("透明标签3"),
              IntToText(result.size() / 1024) + " KB" + worker::SizeChoiceText(*choice));
    // A width of zero in the choice means that the picture kept its size.
    EXPECT_EQ(choice->width > 0, limit.scaled);
    // The reference conversion does not scale, so it can be compared only when the limit was met
    // by quality alone.
    if (!limit.scaled) {
      EXPECT_EQ(result, ConvertedSample(choice->quality));
    }
  }
  // Unticked, the box's quality again, and a label without one.
  Click("选择框限制文件大小");
  EXPECT_EQ(settings_.Snapshot().sizeLimit, 0);
  EXPECT_EQ(Result(), ConvertedSample(60));
  EXPECT_EQ(toolkit().GetText("透明标签3"), IntToText(Result().size() / 1024) + " KB");
}

// The redraw the batch would make, without the caption.
Bytes PlainRedraw(std::string_view path, int height, int width) {
  // Height comes before width in this helper and in RedrawPicture, while SetResizing takes the
  // width first.
  imaging::Surface surface;
  return imaging::RedrawPicture(surface, path, height, width);
}

TEST_F(PreviewWindowTest, AResizedSampleKeepsItsAspectAndCarriesTheCaption) {
  SetResizing(true, true, 600, 600);
  // Setting up the sizes previews too, so those are discarded. The next line writes the same 600
  // again, which still counts as a change and previews once.
  Previews();
  toolkit().SetText("编辑框最大宽度", "600");
  EXPECT_EQ(Previews(), 1);

  const Bytes redrawn = Working().value_or(Bytes());
  const BmpSize size = BmpHeader(redrawn);
  // Storm.jpg is 1920 x 1280.
  EXPECT_EQ(size.width, 600);
  EXPECT_EQ(size.height, 400);
  EXPECT_EQ(toolkit().GetText("透明标签2"), IntToText(SamplePhoto().size() / 1024) + " KB");
  EXPECT_TRUE(IsJpeg(Result()));
  EXPECT_EQ(toolkit().GetText("透明标签3"), IntToText(Result().size() / 1024) + " KB");

  // 1280 / 1920 * 600 gives the height of 400.
  const Bytes plain = PlainRedraw(SampleFile(), 400, 600);
  ASSERT_EQ(plain.size(), redrawn.size());
  // Rows are stored bottom first, 600 * 3 bytes each with no padding.
  int differing = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 600; ++x) {
      // Pixel data starts after the 54 header bytes. The top row is stored last, so the pixel at
      // 0, 0 begins at 54 + 399 * 1800 = 718254.
      const std::size_t at = 54 + static_cast<std::size_t>(399 - y) * 1800 + x * 3;
      if (std::equal(&plain[at], &plain[at] + 3, &redrawn[at])) continue;
      ++differing;
      // The caption must leave a margin of 15 pixels at the left and at the top.
      EXPECT_GE(x, 15);
      EXPECT_GE(y, 15);
    }
  }
  // Without this the loop would also pass for two equal pictures, that is, with no caption drawn.
  EXPECT_GT(differing, 50);
}

TEST_F(PreviewWindowTest, AKeyThatDoesNotFitTheStoredCaptionDrawsNoCaption) {
  preview_ = std::make_unique<Preview>(toolkit(), settings_, files_, folder_, "0000000000",
                                       ui::DrawCaptionOnSurface);
  // The handlers are attached again so that the window's events reach the new preview; the
  // assignment above has destroyed the earlier one.
  AttachPreviewHandlers(toolkit(), *preview_);
  SetResizing(true, true, 600, 600);
  // The resize still happens. Equality with the plain redraw shows that only the caption is left
  // out.
  EXPECT_EQ(Working(), PlainRedraw(SampleFile(), 400, 600));
}

TEST_F(PreviewWindowTest, WithoutAPrivateRuntimeFolderNothingIsPreviewed) {
  preview_ = std::make_unique<Preview>(toolkit(), settings_, files_, "", Text(kCaptionKey),
                                       ui::DrawCaptionOnSurface);
  AttachPreviewHandlers(toolkit(), *preview_);
  toolkit().SetText("编辑框最大宽度", "600");
  EXPECT_FALSE(toolkit().IsVisible("分组框2"));
  // The path is relative, so this looks in the working directory, where no result may land for
  // want of a private folder.
  EXPECT_FALSE(PathExists("test.jpg"));
  EXPECT_EQ(Previews(), 0);
}

TEST_F(PreviewWindowTest, TheKeptAspectHeightUsesTheSinglePrecisionRatio) {
  // 221 / 624 * 600 is 212.5 exactly, but 212.49999 with the ratio in single precision.
  ListAndSelect(WriteJpeg("narrow.jpg", 624, 221));
  SetResizing(true, true, 600, 600);
  Choose("预览处理效果");
  // A missing preview becomes empty bytes and then 0 x 0, so the size checks fail instead of an
  // empty optional being read.
  const BmpSize size = BmpHeader(Working().value_or(Bytes()));
  EXPECT_EQ(size.width, 600);
  // 212.49999 rounds to 212, where 212.5 rounded half up would give 213. A ratio in double
  // precision could therefore change the height by one row.
  EXPECT_EQ(size.height, 212);
}

TEST_F(PreviewWindowTest, WithoutKeptAspectAPictureTakesTheMaximumSize) {
  ListAndSelect(WriteJpeg("wide.jpg", 1200, 400));
  // With the aspect not kept, the 3:1 picture is stretched to a square. Both the redrawn BMP and
  // the final JPEG are measured below.
  SetResizing(true, false, 600, 600);
  Choose("预览处理效果");
  const BmpSize size = BmpHeader(Working().value_or(Bytes()));
  EXPECT_EQ(size.width, 600);
  EXPECT_EQ(size.height, 600);
  EXPECT_EQ(ResultWidth(), 600);
  EXPECT_EQ(ResultHeight(), 600);
}

TEST_F(PreviewWindowTest, APictureAsWideAsTheMaximumIsNeitherRedrawnNorCaptioned) {
  const Text source = WriteJpeg("exact.jpg", 600, 300);
  ListAndSelect(source);
  SetResizing(true, true, 600, 600);
  Choose("预览处理效果");
  // A width equal to the maximum is not above it, so the conversion gets the file's own bytes and
  // no BMP is made. The caption is drawn during the redraw, so it is missing too.
  EXPECT_EQ(Working(), ReadFile(source));
  EXPECT_EQ(Result(), Converted(source, 60));
}

struct MinimumCase {
  const char* minimum;
  bool previews;
};

class MinimumSizeTest : public PreviewWindowTest,
                        public ::testing::WithParamInterface<MinimumCase> {};

// Storm.jpg is 695,070 bytes: 678.8 KB, which rounds to 679.
TEST_P(MinimumSizeTest, TheSizeFilterStopsBelowTheMinimum) {
  // A marker that tells an untouched label from one that was written again.
  toolkit().SetText("透明标签3", "earlier");
  toolkit().SetText("编辑框文件大小", GetParam().minimum);
  toolkit().SetText("编辑框最大宽度", "600");
  // The original and its size are shown before the filter decides, so these two checks hold for
  // each case.
  EXPECT_EQ(toolkit().GetPicture("图片框1").size(), SamplePhoto().size());
  // The label drops the fraction while the filter rounds, so a minimum of 679 lets through a file
  // labelled 678 KB.
  EXPECT_EQ(toolkit().GetText("透明标签2"), "678 KB");
  EXPECT_EQ(Previews(), GetParam().previews ? 1 : 0);
  if (GetParam().previews) {
    EXPECT_EQ(toolkit().GetPicture("图片框2"), Result());
    EXPECT_NE(toolkit().GetText("透明标签3"), "earlier");
  } else {
    // A stopped preview empties the processed picture but leaves its size label as it was.
    EXPECT_TRUE(toolkit().GetPicture("图片框2").empty());
    EXPECT_EQ(toolkit().GetText("透明标签3"), "earlier");
  }
}

INSTANTIATE_TEST_SUITE_P(Boundary, MinimumSizeTest,
                         ::testing::Values(MinimumCase{"680", false}, MinimumCase{"679", true},
                                           MinimumCase{"1", true}));

TEST_F(PreviewWindowTest, NoPreviewBoxStopsAutomaticPreviewsUntilOneIsAskedFor) {
  Click("选择框1");
  EXPECT_FALSE(toolkit().IsVisible("分组框2"));
  toolkit().SetText("编辑框最大宽度", "500");
  // Two backspaces and two digits, which would preview if the box were not ticked.
  Type("编辑框图像质量", "\b\b77");
  EXPECT_FALSE(Working());
  EXPECT_TRUE(Result().empty());
  EXPECT_FALSE(toolkit().IsVisible("分组框2"));
  EXPECT_TRUE(toolkit().GetPicture("图片框1").empty());

  const Text listed = WriteJpeg("listed.jpg", 100, 80);
  ListAndSelect(listed);
  Choose("预览处理效果");
  EXPECT_EQ(Working(), ReadFile(listed));
  EXPECT_TRUE(toolkit().IsVisible("分组框2"));
  // The box stays ticked although the asked-for preview has let automatic ones resume. The next
  // width change previews again, and with the sample instead of the listed file.
  EXPECT_EQ(toolkit().GetChecked("选择框1"), 1);

  Previews();
  toolkit().SetText("编辑框最大宽度", "600");
  EXPECT_EQ(Previews(), 1);
  EXPECT_EQ(toolkit().GetPicture("图片框1").size(), SamplePhoto().size());
}

TEST_F(PreviewWindowTest, AListedPngIsPreviewedByItsContent) {
  const Text png = WritePng("listed.png", 35, 39);
  ListAndSelect(png);
  Choose("预览处理效果");
  // Without resizing, the PNG goes to the conversion as it is, with no BMP in between.
  EXPECT_EQ(Working(), ReadFile(png));
  EXPECT_EQ(toolkit().GetPicture("图片框1"), ReadFile(png).value_or(Bytes()));
  EXPECT_TRUE(IsJpeg(Result()));
  EXPECT_EQ(ResultWidth(), 35);
  EXPECT_EQ(ResultHeight(), 39);
}

// A name unpacked from a Chinese Windows archive is GBK, not UTF-8: the list shows it
// readably, and the preview finds the file by the list's own entry.
TEST_F(PreviewWindowTest, AListedFileWhoseNameIsNotUtf8IsPreviewed) {
  const Text png = WritePng("plain.png", 35, 39);
  // The raw GBK bytes are added after SysPath has converted the folder, because a program text
  // passed through it would come out as UTF-8.
  const std::string gbk = *SysPath(TestFile("")) + "\xd5\xd5\xc6\xac.png";  // 照片.png
  ASSERT_EQ(::rename(SysPath(png)->c_str(), gbk.c_str()), 0);
  // The first name is what the list shows, the second is what the file system holds. Only the
  // second can open the file.
  ListAndSelect(TestFile("照片.png"), gbk);
  Choose("预览处理效果");
  const auto bytes = ReadFile(TestFile("照片.png"));
  EXPECT_FALSE(bytes);  // the shown name leads nowhere
  EXPECT_TRUE(IsJpeg(Result()));
  EXPECT_EQ(ResultWidth(), 35);
  EXPECT_EQ(ResultHeight(), 39);
  ::unlink(gbk.c_str());
}

enum class Unreadable { kFifo, kNoPicture, kTruncatedJpeg, kGone };

struct UnreadableCase {
  const char* name;
  Unreadable file;
  // Both ways are tried, the direct conversion and the redraw before it, and they must give the
  // same reason.
  bool resize;
  const char* reason;  // as the batch's status gives it after "失败！原因："
};

class UnreadableFileTest : public PreviewWindowTest,
                           public ::testing::WithParamInterface<UnreadableCase> {
 protected:
  // The file of the case, listed under a name a picture would have.
  Text Make() {
    const Text path = TestFile("unreadable.jpg");
    const std::string system = *SysPath(path);
    ::unlink(system.c_str());  // left by an earlier case that failed half way
    switch (GetParam().file) {
      // Opening a FIFO for reading normally waits for a writer. There is none here, so a preview
      // that simply opened the path would hang.
      case Unreadable::kFifo:
        EXPECT_EQ(::mkfifo(system.c_str(), 0600), 0);
        break;
      case Unreadable::kNoPicture:
        EXPECT_TRUE(WriteFile(path, Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}));
        break;
      case Unreadable::kTruncatedJpeg: {
        const Text whole = WriteJpeg("whole.jpg", 300, 200);
        Bytes bytes = ReadFile(whole).value_or(Bytes());
        // The first half keeps the start of the JPEG, so the file is still recognized by its
        // content and the damage shows later, in decoding.
        bytes.resize(bytes.size() / 2);
        EXPECT_TRUE(WriteFile(path, bytes));
        break;
      }
      case Unreadable::kGone:
        break;  // listed, then gone before the preview
    }
    return path;
  }
};

// A file the batch would fail on shows the batch's reason where its picture would be,
// and no size; never the picture of an earlier preview, nor a guess at a damaged one.
TEST_P(UnreadableFileTest, ShowsTheBatchsReasonAndNoSize) {
  SetResizing(GetParam().resize, true, 100, 100);
  // 135 is above the maximum of 100, so with resizing on, this good picture takes the way through
  // the redraw as well.
  const Text png = WritePng("good.png", 135, 39);
  ListAndSelect(png);
  Choose("预览处理效果");  // an earlier preview whose pictures must not stay
  // Makes sure there is an old picture to clear; otherwise the emptiness checks below would prove
  // nothing.
  ASSERT_FALSE(toolkit().GetPicture("图片框2").empty());

  const Text path = Make();
  ListAndSelect(path);
  Choose("预览处理效果");
  EXPECT_TRUE(toolkit().IsVisible("分组框2"));
  // The reason is shown as the text of the picture box itself.
  EXPECT_EQ(toolkit().GetText("图片框1"), GetParam().reason);
  EXPECT_TRUE(toolkit().GetPicture("图片框1").empty());
  EXPECT_TRUE(toolkit().GetPicture("图片框2").empty());
  EXPECT_EQ(toolkit().GetText("透明标签2"), "");
  EXPECT_EQ(toolkit().GetText("透明标签3"), "");

  // The batch says the same of it.
  const std::int32_t code = imaging::ConvertToJpeg(path, TestFile("out.jpg"), false, 60, true, 0);
  // The first two bytes of the line come before the status and are cut off for the comparison.
  EXPECT_EQ("失败！原因：" + Text(GetParam().reason), worker::FormatResultLine(1, code, -1).substr(2));

  // The next file that reads shows its picture again, and the reason goes.
  ListAndSelect(png);
  Choose("预览处理效果");
  EXPECT_EQ(toolkit().GetText("图片框1"), "");
  EXPECT_EQ(toolkit().GetPicture("图片框1"), ReadFile(png).value_or(Bytes()));
  EXPECT_FALSE(toolkit().GetPicture("图片框2").empty());
  ::unlink(SysPath(path)->c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFileTest,
    ::testing::Values(
        UnreadableCase{"Fifo", Unreadable::kFifo, false, "该文件格式不被支持"},
        UnreadableCase{"FifoResized", Unreadable::kFifo, true, "该文件格式不被支持"},
        UnreadableCase{"NoPicture", Unreadable::kNoPicture, false, "该文件格式不被支持"},
        UnreadableCase{"NoPictureResized", Unreadable::kNoPicture, true, "该文件格式不被支持"},
        UnreadableCase{"TruncatedJpeg", Unreadable::kTruncatedJpeg, false, "文件已损坏"},
        UnreadableCase{"TruncatedJpegResized", Unreadable::kTruncatedJpeg, true, "文件已损坏"},
        UnreadableCase{"Gone", Unreadable::kGone, false, "文件不存在"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PreviewWindowTest, TheCloseLabelHidesTheGroupUntilTheNextChange) {
  toolkit().SetText("编辑框最大宽度", "600");
  ASSERT_TRUE(toolkit().IsVisible("分组框2"));
  // A mouse click is sent because a label is no button, which Click would need.
  Release("标签8");
  EXPECT_FALSE(toolkit().IsVisible("分组框2"));
  // Closing the group is not the same as choosing no previews, so the next change shows it again.
  EXPECT_FALSE(preview_->noPreview());
  toolkit().SetText("编辑框最大高度", "500");
  EXPECT_TRUE(toolkit().IsVisible("分组框2"));
}

}  // namespace
}  // namespace bj::preview::testing
