// Settings kept between runs. The main window's layout decides which controls there
// are, in which order and with which defaults: the cases run on the real window and on
// a stand-in built from the same layout (values by name, its text writes raising the
// text-changed event as the toolkit promises), so a control added to the layout is
// covered here as it is. A "restart" is a fresh window loading the file that the
// previous one saved. The cases that need Qt's own widgets run on the real window only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "engine/settings_file.h"
#include "main/toolkit/job_settings_controls.h"
#include "main/toolkit/main_window_names.h"
#include "main/ui/batch_state.h"
#include "main/ui/main_window.h"
#include "main/ui/main_window_layout.h"
#include "main/ui/settings_persistence.h"
#include "platform/ini_file.h"
#include "tests/ui/fake_toolkit.h"

namespace bj::ui {
namespace {

namespace fs = std::filesystem;
namespace file = engine::settings_file;

// The controls the settings file deliberately leaves out: the no-preview box, the jump
// box and the picture folder.
constexpr std::string_view kNotKept[] = {names::kNoPreviewCheckBox, names::kJumpBox,
                                         names::kPictureFolderBox};

bool IsKept(std::string_view name) {
  return std::find(std::begin(kNotKept), std::end(kNotKept), name) == std::end(kNotKept);
}

std::string_view KindName(ControlKind kind) {
  return kind == ControlKind::CheckBox ? kKindCheckBox : kKindEditBox;
}

// The window's check boxes and edit boxes in layout order, as the layout has them.
std::vector<ControlLayout> SettingControls() {
  std::vector<ControlLayout> controls;
  for (const ControlLayout& control : MainWindowLayout().controls) {
    if (control.kind == ControlKind::CheckBox || control.kind == ControlKind::EditBox) {
      controls.push_back(control);
    }
  }
  return controls;
}

std::vector<ControlLayout> SettingControls(ControlKind kind) {
  std::vector<ControlLayout> controls = SettingControls();
  std::erase_if(controls, [kind](const ControlLayout& control) { return control.kind != kind; });
  return controls;
}

// Values by name; FindControls lists the controls it was built from.
class StandInToolkit : public testing::FakeToolkit {
 public:
  explicit StandInToolkit(std::vector<ControlLayout> controls) : controls_(std::move(controls)) {
    for (const ControlLayout& control : controls_) {
      FakeToolkit::SetText(control.name, control.text);
      FakeToolkit::SetChecked(control.name, control.checked ? 1 : 0);
    }
  }

  void On(std::string_view control, Event event, std::function<void()> handler) override {
    handlers_[{Text(control), event}] = std::move(handler);
  }
  void SetText(std::string_view control, std::string_view text) override {
    FakeToolkit::SetText(control, text);
    const auto found = handlers_.find({Text(control), Event::TextChanged});
    if (found != handlers_.end()) found->second();
  }
  std::vector<Text> FindControls(std::string_view kind) override {
    std::vector<Text> names;
    for (const ControlLayout& control : controls_) {
      if (KindName(control.kind) == kind) names.emplace_back(control.name);
    }
    return names;
  }

 private:
  std::vector<ControlLayout> controls_;
  std::map<std::pair<Text, Event>, std::function<void()>> handlers_;
};

enum class WindowKind { kStandIn, kReal };

// A window with every text-changed and click of its check boxes and edit boxes counted.
class CountedWindow {
 public:
  virtual ~CountedWindow() = default;
  virtual Toolkit& toolkit() = 0;

  int Events(std::string_view name, Event event) const {
    const auto found = events_.find({Text(name), event});
    return found == events_.end() ? 0 : found->second;
  }
  int AllEvents() const {
    int count = 0;
    for (const auto& [key, n] : events_) count += n;
    return count;
  }

 protected:
  void CountEvents(const std::vector<ControlLayout>& controls) {
    for (const ControlLayout& control : controls) {
      for (const Event event : {Event::TextChanged, Event::Clicked}) {
        const Text name(control.name);
        toolkit().On(name, event, [this, name, event] { ++events_[{name, event}]; });
      }
    }
  }

 private:
  std::map<std::pair<Text, Event>, int> events_;
};

class StandInWindow final : public CountedWindow {
 public:
  explicit StandInWindow(std::vector<ControlLayout> extra = {}) : toolkit_(Controls(extra)) {
    CountEvents(Controls(extra));
  }
  Toolkit& toolkit() override { return toolkit_; }

 private:
  static std::vector<ControlLayout> Controls(const std::vector<ControlLayout>& extra) {
    std::vector<ControlLayout> controls = SettingControls();
    controls.insert(controls.end(), extra.begin(), extra.end());
    return controls;
  }
  StandInToolkit toolkit_;
};

class RealWindow final : public CountedWindow {
 public:
  RealWindow() : window_(std::make_unique<MainWindow>(state_)) { CountEvents(SettingControls()); }
  Toolkit& toolkit() override { return window_->toolkit(); }
  QWidget* Widget(std::string_view name) { return window_->toolkit().ControlWidget(name); }

 private:
  BatchState state_;
  std::unique_ptr<MainWindow> window_;
};

std::unique_ptr<CountedWindow> MakeWindow(WindowKind kind) {
  if (kind == WindowKind::kReal) return std::make_unique<RealWindow>();
  return std::make_unique<StandInWindow>();
}

std::string WindowName(WindowKind kind) { return kind == WindowKind::kReal ? "Real" : "StandIn"; }

// A settings file of the test's own, in a folder that does not exist yet.
class SettingsFileTest {
 protected:
  SettingsFileTest() {
    Text name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    folder_ = fs::temp_directory_path() /
              ("batchjpeg-settings-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder_);
    path_ = (folder_ / "batchjpeg" / "tavrel.ini").string();
  }
  ~SettingsFileTest() { fs::remove_all(folder_); }

  std::string FileBytes() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void PutFile(std::string_view bytes) const {
    fs::create_directories(fs::path(path_).parent_path());
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  // What a front end without the window reads from the file.
  file::SavedSettings ReadBack() const {
    return file::ReadSavedSettings(LoadIniFile(path_).value_or(IniDocument()));
  }

  fs::path folder_;
  std::string path_;  // ASCII, so also the program text of the path
};

// The two ways the program can close: the two named saves one after the other, or the
// combined save; both must leave the same file, but for the window's size, which only
// the combined save keeps.
void CloseWithNamedSaves(Toolkit& window, std::string_view path) {
  SaveCheckBoxSettings(window, path, kCheckBoxExclusion);
  SaveEditBoxSettings(window, path, kEditBoxExclusion);
}
void OpenWithNamedLoads(Toolkit& window, std::string_view path) {
  LoadCheckBoxSettings(window, path);
  LoadEditBoxSettings(window, path);
}

struct Variant {
  WindowKind window;
  bool combined;
};

std::string VariantName(const Variant& variant) {
  return WindowName(variant.window) + (variant.combined ? "Combined" : "Named");
}
void PrintTo(const Variant& variant, std::ostream* out) { *out << VariantName(variant); }

class SettingsPersistence : public SettingsFileTest, public ::testing::TestWithParam<Variant> {
 protected:
  std::unique_ptr<CountedWindow> NewWindow() const { return MakeWindow(GetParam().window); }
  void Close(CountedWindow& window) const {
    if (GetParam().combined) {
      SaveSettings(window.toolkit(), path_);
    } else {
      CloseWithNamedSaves(window.toolkit(), path_);
    }
  }
  void Open(CountedWindow& window) const {
    if (GetParam().combined) {
      LoadSettings(window.toolkit(), path_);
    } else {
      OpenWithNamedLoads(window.toolkit(), path_);
    }
  }
};

void ExpectLayoutDefaults(CountedWindow& window) {
  for (const ControlLayout& control : SettingControls()) {
    EXPECT_EQ(window.toolkit().GetText(control.name), control.text) << control.name;
    EXPECT_EQ(window.toolkit().GetChecked(control.name), control.checked ? 1 : 0) << control.name;
  }
}

TEST_P(SettingsPersistence, FirstRunWritesTheLayoutDefaultsAndTheChosenFolder) {
  const auto window = NewWindow();
  window->toolkit().SetText(names::kSaveFolderBox, "/out/");
  Close(*window);
  // Sections in the order check boxes, edit boxes; in each the kept controls in layout
  // order with their defaults; then the window's size, where there is a window.
  std::string expected = "[选择框]\n";
  for (const ControlLayout& box : SettingControls(ControlKind::CheckBox)) {
    if (IsKept(box.name)) expected += std::string(box.name) + (box.checked ? "=真\n" : "=假\n");
  }
  expected += "[编辑框]\n";
  for (const ControlLayout& box : SettingControls(ControlKind::EditBox)) {
    if (!IsKept(box.name)) continue;
    const std::string_view text = box.name == names::kSaveFolderBox ? "/out/" : box.text;
    expected += std::string(box.name) + "=" + std::string(text) + "\n";
  }
  const int width = window->toolkit().GetWidth(kMainWindow);
  if (GetParam().combined && width > 0) {
    expected += "[窗口]\n窗口大小=" + std::to_string(width) + "," +
                std::to_string(window->toolkit().GetHeight(kMainWindow)) + "\n";
  }
  const std::string bytes = FileBytes();
  EXPECT_EQ(bytes, expected);
  // GB18030: the sections, 真 and 假.
  EXPECT_NE(bytes.find("[\xD1\xA1\xD4\xF1\xBF\xF2]"), std::string::npos);
  EXPECT_NE(bytes.find("[\xB1\xE0\xBC\xAD\xBF\xF2]"), std::string::npos);
  EXPECT_NE(bytes.find("=\xD5\xE6\n"), std::string::npos);
  EXPECT_NE(bytes.find("=\xBC\xD9\n"), std::string::npos);
}

TEST_P(SettingsPersistence, StartWithoutAFileKeepsDefaultsAndRaisesNothing) {
  const auto window = NewWindow();
  Open(*window);
  ExpectLayoutDefaults(*window);
  EXPECT_EQ(window->AllEvents(), 0);
}

TEST_P(SettingsPersistence, SavingChangesNothingInTheWindow) {
  const auto window = NewWindow();
  Close(*window);
  ExpectLayoutDefaults(*window);
  EXPECT_EQ(window->AllEvents(), 0);
}

// Every kept check box flipped and every kept edit box changed (the save folder left
// empty) comes back after the restart.
TEST_P(SettingsPersistence, RestartRestoresEachKeptControlWithOneTextEvent) {
  std::map<Text, Text> texts;
  {
    const auto first = NewWindow();
    int number = 20;
    for (const ControlLayout& control : SettingControls()) {
      if (!IsKept(control.name)) continue;
      if (control.kind == ControlKind::CheckBox) {
        first->toolkit().SetChecked(control.name, control.checked ? 0 : 1);
      } else {
        texts[Text(control.name)] =
            control.name == names::kSaveFolderBox ? Text() : IntToText(number++);
        first->toolkit().SetText(control.name, texts[Text(control.name)]);
      }
    }
    Close(*first);
  }
  const auto second = NewWindow();
  Open(*second);
  for (const ControlLayout& control : SettingControls()) {
    const std::string_view name = control.name;
    if (control.kind == ControlKind::CheckBox) {
      const bool ticked = IsKept(name) ? !control.checked : control.checked;
      EXPECT_EQ(second->toolkit().GetChecked(name), ticked ? 1 : 0) << name;
      EXPECT_EQ(second->Events(name, Event::Clicked), 0) << name;
      continue;
    }
    // Every edit box with a stored value gets exactly one text-changed event; an empty
    // stored value and the boxes that are not kept get none.
    const bool stored = IsKept(name) && !texts[Text(name)].empty();
    EXPECT_EQ(second->toolkit().GetText(name),
              IsKept(name) ? texts[Text(name)] : Text(control.text))
        << name;
    EXPECT_EQ(second->Events(name, Event::TextChanged), stored ? 1 : 0) << name;
  }
}

TEST_P(SettingsPersistence, EmptiedBoxesComeBackWithTheirDefaults) {
  {
    const auto first = NewWindow();
    for (const ControlLayout& box : SettingControls(ControlKind::EditBox)) {
      first->toolkit().SetText(box.name, "");
    }
    Close(*first);
  }
  const auto second = NewWindow();
  Open(*second);
  ExpectLayoutDefaults(*second);
  EXPECT_EQ(second->AllEvents(), 0);
}

TEST_P(SettingsPersistence, ControlsNotKeptAreNotWrittenButAreReadWhenPresent) {
  {
    const auto first = NewWindow();
    first->toolkit().SetChecked(names::kNoPreviewCheckBox, 1);
    first->toolkit().SetText(names::kJumpBox, "5");
    first->toolkit().SetText(names::kPictureFolderBox, "/pictures/");
    Close(*first);
  }
  const std::string bytes = FileBytes();
  for (const std::string_view name : kNotKept) {
    EXPECT_EQ(bytes.find(std::string(name)), std::string::npos) << name;
  }

  PutFile("[选择框]\n选择框1=真\n[编辑框]\n编辑框1=5\n编辑框图片目录=/pictures/\n");
  const auto second = NewWindow();
  Open(*second);
  EXPECT_EQ(second->toolkit().GetChecked(names::kNoPreviewCheckBox), 1);
  EXPECT_EQ(second->toolkit().GetText(names::kJumpBox), "5");
  EXPECT_EQ(second->toolkit().GetText(names::kPictureFolderBox), "/pictures/");
}

TEST_P(SettingsPersistence, SavesKeepWhatElseTheFileHolds) {
  PutFile("[mine]\nx=1\n[编辑框]\nhand=kept\n编辑框线程=9\n");
  {
    const auto window = NewWindow();
    Close(*window);
  }
  const auto second = NewWindow();
  Open(*second);
  EXPECT_EQ(second->toolkit().GetText(names::kThreadsBox), "1");
  const std::string bytes = FileBytes();
  EXPECT_NE(bytes.find("[mine]\nx=1\n"), std::string::npos);
  EXPECT_NE(bytes.find("hand=kept\n"), std::string::npos);
  EXPECT_NE(bytes.find("选择框修改尺寸=假\n"), std::string::npos);
}

TEST_P(SettingsPersistence, UnwritableLocationLosesTheSettingsQuietly) {
  // The settings folder's parent is a regular file: no folder can be made there.
  fs::create_directories(folder_);
  std::ofstream(folder_ / "batchjpeg", std::ios::binary) << "x";
  {
    const auto first = NewWindow();
    first->toolkit().SetText(names::kThreadsBox, "4");
    Close(*first);
  }
  EXPECT_FALSE(fs::exists(path_));
  const auto second = NewWindow();
  Open(*second);
  EXPECT_EQ(second->toolkit().GetText(names::kThreadsBox), "1");
}

// The command line reads the file the window wrote into the settings the window itself
// would run a batch with: the same keys, the same defaults.
TEST_P(SettingsPersistence, WhatTheWindowSavesReadsAsItsBatchSettings) {
  const auto window = NewWindow();
  Close(*window);
  const auto defaults = ReadBack();
  EXPECT_EQ(defaults, file::ReadSavedSettings(IniDocument())) << "engine defaults != window's";

  Toolkit& t = window->toolkit();
  t.SetText(names::kQualityBox, "75");
  t.SetText(names::kMaxWidthBox, "1600");
  t.SetText(names::kMaxHeightBox, "900");
  t.SetText(names::kMinimumSizeBox, "300");
  t.SetText(names::kThreadsBox, "3");
  t.SetText(names::kSizeLimitBox, "150");
  for (const std::string_view box :
       {names::kResizeCheckBox, names::kKeepAspectCheckBox, names::kKeepMetadataCheckBox,
        names::kKeepLargerCheckBox, names::kSizeLimitCheckBox}) {
    t.SetChecked(box, t.GetChecked(box) == 1 ? 0 : 1);
  }
  t.SetText(names::kPictureFolderBox, "/pictures/");
  t.SetText(names::kSaveFolderBox, "/out/");
  Close(*window);

  const file::SavedSettings saved = ReadBack();
  engine::JobSettings inWindow = ReadJobSettings(t);
  inWindow.pictureFolder.clear();
  inWindow.saveFolder.clear();
  EXPECT_EQ(saved.job, inWindow);
  EXPECT_EQ(saved.threadCount, 3);
  EXPECT_EQ(saved.job.sizeLimit, 150 * 1024);
  EXPECT_NE(saved, defaults);
}

INSTANTIATE_TEST_SUITE_P(Windows, SettingsPersistence,
                         ::testing::Values(Variant{WindowKind::kStandIn, false},
                                           Variant{WindowKind::kStandIn, true},
                                           Variant{WindowKind::kReal, false},
                                           Variant{WindowKind::kReal, true}),
                         [](const auto& test) { return VariantName(test.param); });

// Edit box texts that go through the file and come back, as (text left at closing,
// value in the file, text after the restart), on the save folder box.
struct RoundTrip {
  const char* label;
  std::string_view closing;
  std::string_view stored;
  std::string_view restored;
};

class EditBoxText : public SettingsFileTest, public ::testing::TestWithParam<RoundTrip> {};

TEST_P(EditBoxText, TravelsThroughTheFile) {
  const RoundTrip& c = GetParam();
  StandInWindow first;
  first.toolkit().SetText(names::kSaveFolderBox, c.closing);
  SaveEditBoxSettings(first.toolkit(), path_, kEditBoxExclusion);
  EXPECT_NE(FileBytes().find("编辑框保存目录=" + std::string(c.stored) + "\n"), std::string::npos)
      << FileBytes();

  StandInWindow second;
  EXPECT_EQ(LoadEditBoxSettings(second.toolkit(), path_),
            static_cast<int>(SettingControls(ControlKind::EditBox).size()));
  EXPECT_EQ(second.toolkit().GetText(names::kSaveFolderBox), c.restored);
}

const RoundTrip kRoundTrips[] = {
    {"two_lines", "a\r\nb", "a><br><b", "a\r\nb"},
    {"marker_itself_becomes_a_line_break", "x><br><y", "x><br><y", "x\r\ny"},
    {"trailing_line_break", "line\r\n", "line><br><", "line\r\n"},
    {"lone_line_feeds_kept_as_breaks", "a\nb\rc", "a><br><b><br><c", "a\r\nb\r\nc"},
    {"chinese", "/照片/输出/", "/照片/输出/", "/照片/输出/"},
    {"emptied_box_comes_back_empty", "", "", ""},
    // Blanks around a value do not survive an INI file.
    {"blanks_trimmed", "  /out/  ", "  /out/  ", "/out/"},
};

INSTANTIATE_TEST_SUITE_P(Texts, EditBoxText, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& test) { return std::string(test.param.label); });

// Check box values as a hand-edited file may hold them, on the resize box (default
// clear) and the keep-aspect box (default ticked); loading them never clicks.
struct CheckValue {
  const char* label;
  std::string_view value;
  int resize;
  int keepAspect;
};

class CheckBoxValue : public SettingsFileTest,
                      public ::testing::TestWithParam<std::tuple<WindowKind, CheckValue>> {};

TEST_P(CheckBoxValue, TicksForAnythingButFalse) {
  const auto& [kind, c] = GetParam();
  PutFile("[选择框]\n选择框修改尺寸=" + std::string(c.value) +
          "\n选择框保持宽高比例=" + std::string(c.value) + "\n");
  const auto window = MakeWindow(kind);
  EXPECT_EQ(LoadCheckBoxSettings(window->toolkit(), path_),
            static_cast<int>(SettingControls(ControlKind::CheckBox).size()));
  EXPECT_EQ(window->toolkit().GetChecked(names::kResizeCheckBox), c.resize);
  EXPECT_EQ(window->toolkit().GetChecked(names::kKeepAspectCheckBox), c.keepAspect);
  EXPECT_EQ(window->AllEvents(), 0);
}

const CheckValue kCheckValues[] = {
    {"true_text", "真", 1, 1},
    {"false_text", "假", 0, 0},
    {"one", "1", 1, 1},
    {"zero", "0", 1, 1},
    {"false_with_blanks", "  假 ", 0, 0},
    {"false_then_more", "假的", 1, 1},
    {"empty_leaves_defaults", "", 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Values, CheckBoxValue,
                         ::testing::Combine(::testing::Values(WindowKind::kStandIn,
                                                              WindowKind::kReal),
                                            ::testing::ValuesIn(kCheckValues)),
                         [](const auto& test) {
                           return WindowName(std::get<0>(test.param)) + "_" +
                                  std::get<1>(test.param).label;
                         });

// The exclusion text is searched a whole character at a time: a name made of the
// second byte of one character and the first of the next is not inside it.
TEST(SettingsExclusion, SearchesWholeCharacters) {
  const fs::path folder =
      fs::temp_directory_path() / ("batchjpeg-settings-exclusion-" + std::to_string(::getpid()));
  const std::string path = (folder / "tavrel.ini").string();
  // 选择框1 is D1 A1 D4 F1 BF F2 31; "\xA1\xD4" straddles its first two characters.
  StandInWindow window({{.name = "\xA1\xD4", .kind = ControlKind::CheckBox, .checked = true},
                        {.name = "编辑框", .kind = ControlKind::EditBox, .text = "x"},
                        {.name = "编辑框图片", .kind = ControlKind::EditBox, .text = "y"},
                        {.name = "编辑框10", .kind = ControlKind::EditBox, .text = "z"}});
  EXPECT_EQ(SaveCheckBoxSettings(window.toolkit(), path, kCheckBoxExclusion),
            static_cast<int>(SettingControls(ControlKind::CheckBox).size()) + 1);
  EXPECT_EQ(SaveEditBoxSettings(window.toolkit(), path, kEditBoxExclusion),
            static_cast<int>(SettingControls(ControlKind::EditBox).size()) + 3);
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(bytes.find("\n\xA1\xD4=真\n"), std::string::npos);
  EXPECT_EQ(bytes.find("\n编辑框="), std::string::npos);
  EXPECT_EQ(bytes.find("\n编辑框图片="), std::string::npos);
  EXPECT_NE(bytes.find("\n编辑框10=z\n"), std::string::npos);
  fs::remove_all(folder);
}

// The real window's own behaviour around the file.
class SettingsWindow : public SettingsFileTest, public ::testing::Test {};

TEST_F(SettingsWindow, FindsTheLayoutsControlsInOrder) {
  RealWindow window;
  for (const ControlKind kind : {ControlKind::CheckBox, ControlKind::EditBox}) {
    std::vector<Text> inLayout;
    for (const ControlLayout& control : SettingControls(kind)) inLayout.emplace_back(control.name);
    EXPECT_EQ(window.toolkit().FindControls(KindName(kind)), inLayout);
  }
  EXPECT_EQ(LoadCheckBoxSettings(window.toolkit(), path_),
            static_cast<int>(SettingControls(ControlKind::CheckBox).size()));
  EXPECT_EQ(LoadEditBoxSettings(window.toolkit(), path_),
            static_cast<int>(SettingControls(ControlKind::EditBox).size()));
}

// The restored box is ticked, yet the boxes that follow it only from its first click on
// are still enabled.
TEST_F(SettingsWindow, RestoredResizeBoxLeavesItsFollowersEnabled) {
  PutFile("[选择框]\n选择框修改尺寸=真\n");
  RealWindow window;
  OpenWithNamedLoads(window.toolkit(), path_);
  EXPECT_EQ(window.toolkit().GetChecked(names::kResizeCheckBox), 1);
  EXPECT_TRUE(window.toolkit().IsEnabled(names::kMaxWidthBox));
  EXPECT_TRUE(window.toolkit().IsEnabled(names::kMaxHeightBox));
  EXPECT_TRUE(window.toolkit().IsEnabled(names::kKeepAspectCheckBox));
}

TEST_F(SettingsWindow, LinesInTheResultBoxTravelAsMarkers) {
  {
    RealWindow first;
    first.toolkit().AppendText(names::kResultBox, "3|结果\r\n");
    first.toolkit().AppendText(names::kResultBox, "4|b");
    CloseWithNamedSaves(first.toolkit(), path_);
  }
  EXPECT_NE(FileBytes().find("\n编辑框2=3|结果><br><4|b\n"), std::string::npos);
  RealWindow second;
  OpenWithNamedLoads(second.toolkit(), path_);
  EXPECT_EQ(second.toolkit().GetText(names::kResultBox), "3|结果\r\n4|b");
}

// The user empties the thread count by keyboard; it is stored empty and the next start
// shows the default again.
TEST_F(SettingsWindow, ThreadCountEmptiedByKeyboardComesBackAsOne) {
  {
    RealWindow first;
    QWidget* box = first.Widget(names::kThreadsBox);
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Backspace);
    ASSERT_EQ(first.toolkit().GetText(names::kThreadsBox), "");
    CloseWithNamedSaves(first.toolkit(), path_);
  }
  EXPECT_NE(FileBytes().find("\n编辑框线程=\n"), std::string::npos);
  RealWindow second;
  OpenWithNamedLoads(second.toolkit(), path_);
  EXPECT_EQ(second.toolkit().GetText(names::kThreadsBox), "1");
  EXPECT_EQ(second.Events(names::kThreadsBox, Event::TextChanged), 0);
}

}  // namespace
}  // namespace bj::ui
