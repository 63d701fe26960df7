// Settings kept between runs, on the real main window: its layout decides which
// controls are kept, in which order, with which defaults, and its toolkit raises the
// events. A "restart" is a fresh window loading the file that the previous one saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <utility>

#include "main/ui/batch_state.h"
#include "main/ui/main_window.h"
#include "main/ui/settings_persistence.h"

namespace bj::ui {
namespace {

namespace fs = std::filesystem;

// Listed in layout order: FindsTheLayoutsControlsInOrder compares this array element by element
// with what the toolkit finds, so moving a check box in the layout means moving it here too.
constexpr std::string_view kCheckBoxes[] = {"选择框1", "选择框保持宽高比例", "选择框修改尺寸",
                                            "选择框保留照片信息", "选择框保留原图"};
// Also in layout order, and the nine names include 编辑框1 and 编辑框图片目录, which the expected file of
// the first-run test does not contain.
constexpr std::string_view kEditBoxes[] = {
    "编辑框2",        "编辑框1",        "编辑框文件大小", "编辑框线程",     "编辑框图像质量",
    "编辑框最大高度", "编辑框最大宽度", "编辑框保存目录", "编辑框图片目录",
};

// A main window with every text-changed and click of the kept controls counted.
class CountedWindow {
 public:
  // The handlers are attached once the window is built, so events raised during its construction
  // are not counted. They capture this, so the object has to stay where it was created. The
  // captured name views point into the static arrays above and stay valid.
  CountedWindow() : window_(std::make_unique<MainWindow>(state_)) {
    for (const std::span<const std::string_view> names :
         {std::span<const std::string_view>(kCheckBoxes),
          std::span<const std::string_view>(kEditBoxes)}) {
      for (const std::string_view name : names) {
        for (const Event event : {Event::TextChanged, Event::Clicked}) {
          toolkit().On(name, event, [this, name, event] { ++events_[{Text(name), event}]; });
        }
      }
    }
  }
  Toolkit& toolkit() { return window_->toolkit(); }
  // Looks up with find instead of operator[], which keeps the method const and makes an event that
  // was never raised read as 0.
  int Events(std::string_view name, Event event) const {
    const auto found = events_.find({Text(name), event});
    return found == events_.end() ? 0 : found->second;
  }
  int AllEvents() const {
    int count = 0;
    for (const auto& [key, n] : events_) count += n;
    return count;
  }
  QWidget* Widget(std::string_view name) { return window_->toolkit().ControlWidget(name); }

 private:
  // Declared before window_ because members are initialised in declaration order and the
  // constructor passes this state to MainWindow.
  ui::BatchState state_;
  std::unique_ptr<MainWindow> window_;
  std::map<std::pair<Text, Event>, int> events_;
};

class SettingsWindow : public ::testing::Test {
 protected:
  // The process id and the test name keep test processes running side by side out of each other's
  // folder. Leftovers are removed, and the folder is not created again, so a test starts with
  // neither a settings file nor its directory.
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("batchjpeg-settings-window-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    path_ = (folder_ / "batchjpeg" / "tavrel.ini").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // What start-up and closing call.
  void Open(CountedWindow& window) {
    LoadCheckBoxSettings(window.toolkit(), path_);
    LoadEditBoxSettings(window.toolkit(), path_);
  }
  // The exclusion lists are passed only here, not in Open: a control left out of saving is still
  // loaded if the file names it.
  void Close(CountedWindow& window) {
    SaveCheckBoxSettings(window.toolkit(), path_, kCheckBoxExclusion);
    SaveEditBoxSettings(window.toolkit(), path_, kEditBoxExclusion);
  }
  // Binary mode keeps line endings as they are on disk. A missing file gives an empty string,
  // because the iterator of an unopened stream is at its end at once.
  std::string FileBytes() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The stream does not create directories, so they are made first. The temporary stream is closed
  // at the end of its statement, which puts the bytes on disk before a following Open.
  void PutFile(std::string_view bytes) const {
    fs::create_directories(fs::path(path_).parent_path());
    std::ofstream(path_, std::ios::binary) << bytes;
  }

  fs::path folder_;
  std::string path_;  // ASCII, so also the program text of the path
};

TEST_F(SettingsWindow, FindsTheLayoutsControlsInOrder) {
  CountedWindow window;
  const std::vector<Text> checks = window.toolkit().FindControls(kKindCheckBox);
  const std::vector<Text> edits = window.toolkit().FindControls(kKindEditBox);
  EXPECT_EQ(checks, std::vector<Text>(std::begin(kCheckBoxes), std::end(kCheckBoxes)));
  EXPECT_EQ(edits, std::vector<Text>(std::begin(kEditBoxes), std::end(kEditBoxes)));
  // No file exists at this point, so 5 and 9 count the controls handled, not the values found.
  EXPECT_EQ(LoadCheckBoxSettings(window.toolkit(), path_), 5);
  EXPECT_EQ(LoadEditBoxSettings(window.toolkit(), path_), 9);
}

TEST_F(SettingsWindow, FirstRunWritesTheLayoutDefaultsAndTheChosenFolder) {
  CountedWindow window;
  window.toolkit().SetText("编辑框保存目录", "/out/");
  Close(window);
  const std::string bytes = FileBytes();
  // Compares the whole file, so order and omissions count as well: 选择框1, 编辑框1 and 编辑框图片目录 must not
  // appear, while an empty 编辑框2 still gets its line.
  EXPECT_EQ(bytes,
            "[选择框]\n"
            "选择框保持宽高比例=真\n"
            "选择框修改尺寸=假\n"
            "选择框保留照片信息=假\n"
            "选择框保留原图=真\n"
            "[编辑框]\n"
            "编辑框2=\n"
            "编辑框文件大小=1\n"
            "编辑框线程=1\n"
            "编辑框图像质量=60\n"
            "编辑框最大高度=600\n"
            "编辑框最大宽度=600\n"
            "编辑框保存目录=/out/\n");
  // Written as bytes so that the check does not depend on how the compiler encodes the Chinese
  // literals above.
  EXPECT_NE(bytes.find("[\xD1\xA1\xD4\xF1\xBF\xF2]"), std::string::npos);
  EXPECT_NE(bytes.find("[\xB1\xE0\xBC\xAD\xBF\xF2]"), std::string::npos);
}

TEST_F(SettingsWindow, StartWithoutAFileKeepsDefaultsAndRunsNoHandler) {
  CountedWindow window;
  Open(window);
  // Checked before the getters below; the sum covers both event kinds of the fourteen listed
  // controls.
  EXPECT_EQ(window.AllEvents(), 0);
  Toolkit& t = window.toolkit();
  EXPECT_EQ(t.GetChecked("选择框保持宽高比例"), 1);
  EXPECT_EQ(t.GetChecked("选择框修改尺寸"), 0);
  EXPECT_EQ(t.GetChecked("选择框1"), 0);
  EXPECT_EQ(t.GetChecked("选择框保留照片信息"), 0);
  EXPECT_EQ(t.GetChecked("选择框保留原图"), 1);
  EXPECT_EQ(t.GetText("编辑框线程"), "1");
  EXPECT_EQ(t.GetText("编辑框图像质量"), "60");
  EXPECT_EQ(t.GetText("编辑框最大宽度"), "600");
  EXPECT_EQ(t.GetText("编辑框保存目录"), "");
}

TEST_F(SettingsWindow, RestartRestoresTheWindowWithOneTextEventPerBox) {
  {
    // The inner scope destroys the first window before the second one is built, as a real restart
    // would.
    CountedWindow first;
    first.toolkit().SetText("编辑框图像质量", "75");
    first.toolkit().AppendText("编辑框2", "3|结果\r\n");
    first.toolkit().SetChecked("选择框修改尺寸", 1);
    first.toolkit().SetChecked("选择框保留照片信息", 1);
    first.toolkit().SetChecked("选择框保留原图", 0);
    Close(first);
  }
  CountedWindow second;
  Open(second);
  Toolkit& t = second.toolkit();
  EXPECT_EQ(t.GetText("编辑框图像质量"), "75");
  EXPECT_EQ(t.GetText("编辑框2"), "3|结果\r\n");
  EXPECT_EQ(t.GetChecked("选择框修改尺寸"), 1);
  EXPECT_EQ(t.GetChecked("选择框保留照片信息"), 1);
  EXPECT_EQ(t.GetChecked("选择框保留原图"), 0);
  // The restored box is ticked, yet the boxes that follow it only from its first click
  // on are still enabled.
  EXPECT_TRUE(t.IsEnabled("编辑框最大宽度"));
  EXPECT_TRUE(t.IsEnabled("编辑框最大高度"));
  EXPECT_TRUE(t.IsEnabled("选择框保持宽高比例"));
  // The layout already shows 600 in the two size boxes, and loading the same 600 still raises one
  // event: a non-empty stored value is written even when it changes nothing.
  for (const std::string_view name : {"编辑框2", "编辑框文件大小", "编辑框线程", "编辑框图像质量",
                                      "编辑框最大高度", "编辑框最大宽度"}) {
    EXPECT_EQ(second.Events(name, Event::TextChanged), 1) << name;
  }
  // The folder was empty when saved, and an empty stored value raises no text event.
  EXPECT_EQ(second.Events("编辑框保存目录", Event::TextChanged), 0);
  for (const std::string_view name : kCheckBoxes) {
    EXPECT_EQ(second.Events(name, Event::Clicked), 0) << name;
  }
}

TEST_F(SettingsWindow, LinesInTheResultBoxTravelAsMarkers) {
  {
    CountedWindow first;
    first.toolkit().SetText("编辑框2", "a\r\nb");
    Close(first);
  }
  // The line break becomes ><br><, so the two-line text fits on one line of the file. The newlines
  // around the searched text pin both the start of the key and the end of the value.
  EXPECT_NE(FileBytes().find("\n编辑框2=a><br><b\n"), std::string::npos);
  CountedWindow second;
  Open(second);
  EXPECT_EQ(second.toolkit().GetText("编辑框2"), "a\r\nb");

  // Replaces the saved file with a handwritten one, so decoding the marker is tested without a
  // save before it.
  PutFile("[编辑框]\n编辑框2=x><br><y\n");
  CountedWindow third;
  Open(third);
  EXPECT_EQ(third.toolkit().GetText("编辑框2"), "x\r\ny");
}

// The user empties the thread count by keyboard; it is stored empty and the next
// start shows the default again.
TEST_F(SettingsWindow, EmptiedThreadCountComesBackAsOne) {
  {
    CountedWindow first;
    QWidget* box = first.Widget("编辑框线程");
    ASSERT_NE(box, nullptr);
    // End puts the cursor behind the default 1, so a single Backspace empties the box.
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Backspace);
    ASSERT_EQ(first.toolkit().GetText("编辑框线程"), "");
    Close(first);
  }
  EXPECT_NE(FileBytes().find("\n编辑框线程=\n"), std::string::npos);
  CountedWindow second;
  Open(second);
  EXPECT_EQ(second.toolkit().GetText("编辑框线程"), "1");
  // No event means the empty value was not written and then corrected; the box simply kept the 1
  // from the layout.
  EXPECT_EQ(second.Events("编辑框线程", Event::TextChanged), 0);
}

TEST_F(SettingsWindow, AnyValueButFalseTicksTheResizeBoxWithoutAClick) {
  // Each value is the opposite of the layout default, so a line that is ignored would show. The 1
  // is neither 真 nor 假 and must count as ticked.
  PutFile("[选择框]\n选择框修改尺寸=1\n选择框保持宽高比例=假\n选择框1=真\n");
  CountedWindow window;
  Open(window);
  EXPECT_EQ(window.toolkit().GetChecked("选择框修改尺寸"), 1);
  EXPECT_EQ(window.toolkit().GetChecked("选择框保持宽高比例"), 0);
  EXPECT_EQ(window.toolkit().GetChecked("选择框1"), 1);  // no exclusion when loading
  EXPECT_EQ(window.AllEvents(), 0);
}

TEST_F(SettingsWindow, UnwritableLocationLosesTheSettingsQuietly) {
  fs::create_directories(folder_);
  // A plain file takes the name of the directory that saving needs, so the directory cannot be
  // created, whatever permissions the test runs with.
  std::ofstream(folder_ / "batchjpeg", std::ios::binary) << "x";
  {
    CountedWindow first;
    first.toolkit().SetText("编辑框线程", "4");
    Close(first);
  }
  EXPECT_FALSE(fs::exists(path_));
  CountedWindow second;
  Open(second);
  // The 4 is lost and the default 1 shows, so the failed save disturbs neither closing nor the
  // next start.
  EXPECT_EQ(second.toolkit().GetText("编辑框线程"), "1");
}

}  // namespace
}  // namespace bj::ui
