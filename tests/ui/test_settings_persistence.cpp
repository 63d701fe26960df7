// Settings kept between runs, on a stand-in window with the main window's check boxes
// and edit boxes in layout order and their layout defaults. A "restart" is a fresh
// window loading the file that the previous one saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "main/ui/settings_persistence.h"
#include "tests/ui/fake_toolkit.h"

namespace bj::ui {
namespace {

namespace fs = std::filesystem;

struct Control {
  std::string_view kind;
  std::string_view name;
  std::string_view text;  // edit boxes
  int checked;            // check boxes
};

// The main window's check boxes and edit boxes in layout order, with their defaults.
const Control kLayout[] = {
    {kKindEditBox, "编辑框2", "", 0},
    {kKindEditBox, "编辑框1", "", 0},
    {kKindCheckBox, "选择框1", "", 0},
    {kKindEditBox, "编辑框文件大小", "1", 0},
    {kKindEditBox, "编辑框线程", "1", 0},
    {kKindEditBox, "编辑框图像质量", "60", 0},
    {kKindCheckBox, "选择框保持宽高比例", "", 1},
    {kKindEditBox, "编辑框最大高度", "600", 0},
    {kKindEditBox, "编辑框最大宽度", "600", 0},
    {kKindCheckBox, "选择框修改尺寸", "", 0},
    {kKindEditBox, "编辑框保存目录", "", 0},
    {kKindEditBox, "编辑框图片目录", "", 0},
};

// Text writes raise the box's text-changed handler, check box writes raise nothing, as
// the toolkit promises; every event is counted.
class Window : public testing::FakeToolkit {
 public:
  explicit Window(std::vector<Control> extra = {}) {
    controls_.assign(std::begin(kLayout), std::end(kLayout));
    controls_.insert(controls_.end(), extra.begin(), extra.end());
    for (const Control& control : controls_) {
      FakeToolkit::SetText(control.name, control.text);
      FakeToolkit::SetChecked(control.name, control.checked);
      for (const Event event : {Event::TextChanged, Event::Clicked}) {
        On(control.name, event, [this, control, event] { ++events_[{Text(control.name), event}]; });
      }
    }
  }

  void On(std::string_view control, Event event, std::function<void()> handler) override {
    handlers_[{Text(control), event}] = std::move(handler);
  }
  void SetText(std::string_view control, std::string_view text) override {
    FakeToolkit::SetText(control, text);
    Raise(control, Event::TextChanged);
  }
  std::vector<Text> FindControls(std::string_view kind) override {
    std::vector<Text> names;
    for (const Control& control : controls_) {
      if (control.kind == kind) names.emplace_back(control.name);
    }
    return names;
  }

  int Events(std::string_view control, Event event) const {
    const auto found = events_.find({Text(control), event});
    return found == events_.end() ? 0 : found->second;
  }
  int AllEvents() const {
    int count = 0;
    for (const auto& [key, n] : events_) count += n;
    return count;
  }

 private:
  void Raise(std::string_view control, Event event) {
    const auto found = handlers_.find({Text(control), event});
    if (found != handlers_.end()) found->second();
  }

  std::vector<Control> controls_;
  std::map<std::pair<Text, Event>, std::function<void()>> handlers_;
  std::map<std::pair<Text, Event>, int> events_;
};

// The two ways the program can close: the two named saves one after the other, or the
// combined save; both must leave the same file.
void CloseWithNamedSaves(Toolkit& window, std::string_view path) {
  SaveCheckBoxSettings(window, path, kCheckBoxExclusion);
  SaveEditBoxSettings(window, path, kEditBoxExclusion);
}
void OpenWithNamedLoads(Toolkit& window, std::string_view path) {
  LoadCheckBoxSettings(window, path);
  LoadEditBoxSettings(window, path);
}

class SettingsPersistence : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Text name = info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    folder_ = fs::temp_directory_path() /
              ("batchjpeg-settings-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder_);
    path_ = (folder_ / "batchjpeg" / "tavrel.ini").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  void Close(Toolkit& window) {
    if (GetParam()) {
      SaveSettings(window, path_);
    } else {
      CloseWithNamedSaves(window, path_);
    }
  }
  void Open(Toolkit& window) {
    if (GetParam()) {
      LoadSettings(window, path_);
    } else {
      OpenWithNamedLoads(window, path_);
    }
  }
  std::string FileBytes() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void PutFile(std::string_view bytes) const {
    fs::create_directories(fs::path(path_).parent_path());
    std::ofstream(path_, std::ios::binary) << bytes;
  }

  fs::path folder_;
  std::string path_;  // ASCII, so also the program text of the path
};

TEST_P(SettingsPersistence, FirstRunWritesTheLayoutDefaultsAndTheChosenFolder) {
  Window window;
  window.SetText("编辑框保存目录", "/out/");
  Close(window);
  const std::string bytes = FileBytes();
  EXPECT_EQ(bytes,
            "[选择框]\n"
            "选择框保持宽高比例=真\n"
            "选择框修改尺寸=假\n"
            "[编辑框]\n"
            "编辑框2=\n"
            "编辑框文件大小=1\n"
            "编辑框线程=1\n"
            "编辑框图像质量=60\n"
            "编辑框最大高度=600\n"
            "编辑框最大宽度=600\n"
            "编辑框保存目录=/out/\n");
  EXPECT_NE(bytes.find("[\xD1\xA1\xD4\xF1\xBF\xF2]"), std::string::npos);
  EXPECT_NE(bytes.find("[\xB1\xE0\xBC\xAD\xBF\xF2]"), std::string::npos);
  EXPECT_NE(bytes.find("=\xD5\xE6\n"), std::string::npos);
  EXPECT_NE(bytes.find("=\xBC\xD9\n"), std::string::npos);
}

TEST_P(SettingsPersistence, StartWithoutAFileKeepsDefaultsAndRaisesNothing) {
  Window window;
  Open(window);
  for (const Control& control : kLayout) {
    EXPECT_EQ(window.GetText(control.name), control.text) << control.name;
    EXPECT_EQ(window.GetChecked(control.name), control.checked) << control.name;
  }
  EXPECT_EQ(window.AllEvents(), 0);
}

TEST_P(SettingsPersistence, SavingChangesNothingInTheWindow) {
  Window window;
  Close(window);
  for (const Control& control : kLayout) {
    EXPECT_EQ(window.GetText(control.name), control.text) << control.name;
    EXPECT_EQ(window.GetChecked(control.name), control.checked) << control.name;
  }
  EXPECT_EQ(window.AllEvents(), 0);
}

TEST_P(SettingsPersistence, RestartRestoresEachKeptControlWithOneTextEvent) {
  Window first;
  first.SetText("编辑框图像质量", "75");
  first.SetText("编辑框2", "3|D:/a.jpg|成功\r\n");
  first.SetChecked("选择框修改尺寸", 1);
  first.SetChecked("选择框保持宽高比例", 0);
  Close(first);

  Window second;
  Open(second);
  EXPECT_EQ(second.GetText("编辑框图像质量"), "75");
  EXPECT_EQ(second.GetText("编辑框2"), "3|D:/a.jpg|成功\r\n");
  EXPECT_EQ(second.GetChecked("选择框修改尺寸"), 1);
  EXPECT_EQ(second.GetChecked("选择框保持宽高比例"), 0);
  // Every edit box with a stored value gets exactly one text-changed event, also when
  // its text did not change; an empty stored value (编辑框保存目录) and the excluded
  // boxes get none; check boxes never click.
  for (const std::string_view name : {"编辑框2", "编辑框文件大小", "编辑框线程", "编辑框图像质量",
                                      "编辑框最大高度", "编辑框最大宽度"}) {
    EXPECT_EQ(second.Events(name, Event::TextChanged), 1) << name;
  }
  for (const std::string_view name : {"编辑框保存目录", "编辑框1", "编辑框图片目录"}) {
    EXPECT_EQ(second.Events(name, Event::TextChanged), 0) << name;
  }
  for (const Control& control : kLayout) {
    EXPECT_EQ(second.Events(control.name, Event::Clicked), 0) << control.name;
  }
}

TEST_P(SettingsPersistence, ExcludedControlsAreNotWrittenButAreReadWhenPresent) {
  Window first;
  first.SetChecked("选择框1", 1);
  first.SetText("编辑框1", "5");
  first.SetText("编辑框图片目录", "/pictures/");
  Close(first);
  const std::string bytes = FileBytes();
  EXPECT_EQ(bytes.find("选择框1"), std::string::npos);
  EXPECT_EQ(bytes.find("编辑框1"), std::string::npos);
  EXPECT_EQ(bytes.find("编辑框图片目录"), std::string::npos);

  PutFile("[选择框]\n选择框1=真\n[编辑框]\n编辑框1=5\n编辑框图片目录=/pictures/\n");
  Window second;
  Open(second);
  EXPECT_EQ(second.GetChecked("选择框1"), 1);
  EXPECT_EQ(second.GetText("编辑框1"), "5");
  EXPECT_EQ(second.GetText("编辑框图片目录"), "/pictures/");
}

TEST_P(SettingsPersistence, SavesKeepWhatElseTheFileHolds) {
  PutFile("[mine]\nx=1\n[编辑框]\nhand=kept\n编辑框线程=9\n");
  Window window;
  Close(window);
  Window second;
  Open(second);
  EXPECT_EQ(second.GetText("编辑框线程"), "1");
  const std::string bytes = FileBytes();
  EXPECT_NE(bytes.find("[mine]\nx=1\n"), std::string::npos);
  EXPECT_NE(bytes.find("hand=kept\n"), std::string::npos);
  EXPECT_NE(bytes.find("选择框修改尺寸=假\n"), std::string::npos);
}

TEST_P(SettingsPersistence, UnwritableLocationLosesTheSettingsQuietly) {
  // The settings folder's parent is a regular file: no folder can be made there.
  fs::create_directories(folder_);
  std::ofstream(folder_ / "batchjpeg", std::ios::binary) << "x";
  Window window;
  window.SetText("编辑框线程", "4");
  Close(window);
  EXPECT_FALSE(fs::exists(path_));
  Window second;
  Open(second);
  EXPECT_EQ(second.GetText("编辑框线程"), "1");
}

INSTANTIATE_TEST_SUITE_P(NamedOrCombined, SettingsPersistence, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Combined" : "Named"; });

// Edit box texts that go through the file and come back, as (text left at closing,
// value in the file, text after the restart), on 编辑框保存目录.
struct RoundTrip {
  const char* label;
  std::string_view closing;
  std::string_view stored;
  std::string_view restored;
};

class EditBoxText : public ::testing::TestWithParam<RoundTrip> {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("batchjpeg-settings-text-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    path_ = (folder_ / "tavrel.ini").string();
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
  std::string path_;
};

TEST_P(EditBoxText, TravelsThroughTheFile) {
  const RoundTrip& c = GetParam();
  Window first;
  first.SetText("编辑框保存目录", c.closing);
  SaveEditBoxSettings(first, path_, kEditBoxExclusion);
  std::ifstream in(path_, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(bytes.find("编辑框保存目录=" + std::string(c.stored) + "\n"), std::string::npos)
      << bytes;

  Window second;
  EXPECT_EQ(LoadEditBoxSettings(second, path_), 9);
  EXPECT_EQ(second.GetText("编辑框保存目录"), c.restored);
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

TEST(SettingsDefaults, EmptiedThreadCountComesBackAsTheDefault) {
  const fs::path folder =
      fs::temp_directory_path() / ("batchjpeg-settings-thread-" + std::to_string(::getpid()));
  const std::string path = (folder / "tavrel.ini").string();
  Window first;
  first.SetText("编辑框线程", "");
  CloseWithNamedSaves(first, path);
  Window second;
  OpenWithNamedLoads(second, path);
  EXPECT_EQ(second.GetText("编辑框线程"), "1");
  EXPECT_EQ(second.Events("编辑框线程", Event::TextChanged), 0);
  fs::remove_all(folder);
}

// Check box values as a hand-edited file may hold them, on 选择框修改尺寸 (default
// clear) and 选择框保持宽高比例 (default ticked).
struct CheckValue {
  const char* label;
  std::string_view value;
  int resize;
  int keepAspect;
};

class CheckBoxValue : public ::testing::TestWithParam<CheckValue> {};

TEST_P(CheckBoxValue, TicksForAnythingButFalse) {
  const CheckValue& c = GetParam();
  const fs::path folder =
      fs::temp_directory_path() / ("batchjpeg-settings-check-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string path = (folder / "tavrel.ini").string();
  std::ofstream(path, std::ios::binary)
      << "[选择框]\n选择框修改尺寸=" << c.value << "\n选择框保持宽高比例=" << c.value << "\n";
  Window window;
  EXPECT_EQ(LoadCheckBoxSettings(window, path), 3);
  EXPECT_EQ(window.GetChecked("选择框修改尺寸"), c.resize);
  EXPECT_EQ(window.GetChecked("选择框保持宽高比例"), c.keepAspect);
  EXPECT_EQ(window.AllEvents(), 0);
  fs::remove_all(folder);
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

INSTANTIATE_TEST_SUITE_P(Values, CheckBoxValue, ::testing::ValuesIn(kCheckValues),
                         [](const auto& test) { return std::string(test.param.label); });

// The exclusion text is searched a whole character at a time: a name made of the
// second byte of one character and the first of the next is not inside it.
TEST(SettingsExclusion, SearchesWholeCharacters) {
  const fs::path folder =
      fs::temp_directory_path() / ("batchjpeg-settings-exclusion-" + std::to_string(::getpid()));
  const std::string path = (folder / "tavrel.ini").string();
  // 选择框1 is D1 A1 D4 F1 BF F2 31; "\xA1\xD4" straddles its first two characters.
  Window window({{kKindCheckBox, "\xA1\xD4", "", 1},
                 {kKindEditBox, "编辑框", "x", 0},
                 {kKindEditBox, "编辑框图片", "y", 0},
                 {kKindEditBox, "编辑框10", "z", 0}});
  EXPECT_EQ(SaveCheckBoxSettings(window, path, kCheckBoxExclusion), 4);
  EXPECT_EQ(SaveEditBoxSettings(window, path, kEditBoxExclusion), 12);
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(bytes.find("\n\xA1\xD4=真\n"), std::string::npos);
  EXPECT_EQ(bytes.find("\n编辑框="), std::string::npos);
  EXPECT_EQ(bytes.find("\n编辑框图片="), std::string::npos);
  EXPECT_NE(bytes.find("\n编辑框10=z\n"), std::string::npos);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace bj::ui
