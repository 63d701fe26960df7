// The window in the user's language, run once under LANG=en_US.UTF-8 (the English
// cases) and once under LANG=zh_CN.UTF-8 (the Chinese ones): its captions, its menu, the
// status a Chinese result line shows and the summary in the title, on the real program
// with its real worker.
#include <QAction>
#include <QTreeWidget>

#include "main/ui/main_window_layout.h"
#include "tests/imaging/picture_writers.h"
#include "tests/ui/application_fixture.h"

namespace bj::ui::testing {
namespace {

std::string Utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

// What the window shows, as UTF-8.
struct Shown {
  std::string caption;
  std::string startButton;
  std::string pictureFolderLabel;
  std::string keepDates;
  std::string statusHeader;
  std::string previewItem;
  std::string damaged;
  std::string titleAfterTheBatch;  // its beginning
};

class WindowLanguage : public ApplicationTest {
 protected:
  std::string TextOf(std::string_view control) { return ToUtf8(toolkit().GetText(control)); }
  static std::string ToUtf8(std::string_view text) { return Utf8FromText(text).value_or("?"); }

  void ExpectShown(const Shown& shown) {
    Start();
    EXPECT_EQ(TextOf(kMainWindow), shown.caption);
    EXPECT_EQ(TextOf(names::kStartButton), shown.startButton);
    EXPECT_EQ(TextOf("标签1"), shown.pictureFolderLabel);
    EXPECT_EQ(TextOf(names::kKeepDatesCheckBox), shown.keepDates);
    auto* list = static_cast<QTreeWidget*>(toolkit().ControlWidget(names::kFileList));
    EXPECT_EQ(list->headerItem()->text(2).toStdString(), shown.statusHeader);
    EXPECT_EQ(toolkit().Menu(names::kListMenu)->Item(names::kMenuPreview)->text().toStdString(),
              shown.previewItem);

    // A JPEG cut inside its picture data: the worker reports it damaged, in its Chinese
    // result line.
    Bytes cut = picture_writers::MakeJpeg(320, 240, 3, 90);
    cut.resize(cut.size() * 3 / 4);
    picture_writers::WriteBytes(pictures() + "/cut.jpg", cut);
    ListPictures();
    Click(names::kStartButton);
    ASSERT_TRUE(PumpUntil([this] { return !app_->BatchRunning() && !Status(1).empty(); }));
    ASSERT_TRUE(PumpUntil([this] { return toolkit().IsEnabled(names::kStartButton); }));
    EXPECT_EQ(ToUtf8(Status(1)), shown.damaged);
    EXPECT_TRUE(TextOf(kMainWindow).starts_with(shown.titleAfterTheBatch)) << TextOf(kMainWindow);
  }
};

TEST_F(WindowLanguage, EnglishOutsideChineseLocales) {
  ExpectShown({.caption = "Batch JPEG Compressor   [JPG, PNG]",
               .startButton = "Start",
               .pictureFolderLabel = "Picture folder:",
               .keepDates = "Keep dates",
               .statusHeader = "Status",
               .previewItem = "Preview the result",
               .damaged = "Failed: file is damaged",
               .titleAfterTheBatch = "Batch JPEG      ["});
}

TEST_F(WindowLanguage, ChineseAsWrittenUnderChineseLocales) {
  ExpectShown({.caption = Utf8(u8"图片批量压缩处理   【支持格式 JPG、PNG】"),
               .startButton = Utf8(u8"开始处理"),
               .pictureFolderLabel = Utf8(u8"选择图片目录："),
               .keepDates = Utf8(u8"保留原图日期"),
               .statusHeader = Utf8(u8"状态"),
               .previewItem = Utf8(u8"预览处理效果"),
               .damaged = Utf8(u8"失败！原因：文件已损坏"),
               .titleAfterTheBatch = Utf8(u8"图片批量处理      【")});
}

}  // namespace
}  // namespace bj::ui::testing
