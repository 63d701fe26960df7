// The batch's promise never to lose or damage a photo, tried on the whole program as a
// user meets it: the real window on the offscreen platform, the real worker, real
// pictures in real folders. Each case is a way a photo used to be lost or a batch
// used to fail for nothing.
#include <QAbstractButton>
#include <QBuffer>
#include <QHelpEvent>
#include <QMessageBox>
#include <QSlider>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "tests/ui/application_fixture.h"

namespace bj::ui::testing {
namespace {

constexpr std::string_view kOverwriteQuestion = "保存目录与图片目录相同，原图将被覆盖。是否继续？";
constexpr std::string_view kCannotWrite = "失败！原因：无法写入保存目录";
// 照片 in GBK: a name as an archive made on a Chinese Windows system unpacks it. The
// same bytes are the program's text "照片".
const std::string kGbkName = "\xd5\xd5\xc6\xac";

// Answers every question box that comes up with the button of the given text, and
// keeps what was asked and which buttons it offered.
class QuestionAnswers {
 public:
  explicit QuestionAnswers(std::string_view button) : button_(ToQString(button)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { AnswerOpenQuestion(); });
    timer_.start(5);
  }

  std::vector<Text> questions;
  std::vector<Text> buttons;

 private:
  void AnswerOpenQuestion() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    questions.push_back(FromQString(box->text()));
    buttons.clear();
    QAbstractButton* chosen = nullptr;
    for (QAbstractButton* button : box->buttons()) {
      buttons.push_back(FromQString(button->text()));
      if (button->text() == button_) chosen = button;
    }
    if (chosen != nullptr) chosen->click();
  }

  QString button_;
  QTimer timer_;
};

class DataSafetyTest : public ApplicationTest {
 protected:
  // A picture of noise (so each has its own content and size) at a path as the file
  // system holds it, whatever bytes its name has.
  static void WritePicture(const std::string& path, int width, int height, const char* format,
                           unsigned seed = 1) {
    std::mt19937 random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) image.setPixel(x, y, random() | 0xFF000000u);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, format, 95));
    std::ofstream(path, std::ios::binary).write(buffer.data().constData(), buffer.data().size());
  }
  static std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The JPEG at path, or a null image when there is none or it is not a whole JPEG.
  static QImage Jpeg(const std::string& path) {
    const std::string bytes = Content(path);
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                            static_cast<int>(bytes.size()), "JPG");
  }
  // The names in a folder, as the file system holds them.
  static std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  // The status of a row whose output is the file at path.
  static Text Converted(const std::string& path) {
    return "    处理成功！" + IntToText(std::filesystem::file_size(path) / 1024) + " KB";
  }

  // Chooses the picture folder with a fresh save folder box, which then takes the same
  // folder: the batch works in place.
  void ListInPlace() {
    chooserAnswer_ = pictures();
    Click(names::kPictureFolderButton);
    ASSERT_TRUE(PumpUntil([this] { return toolkit().IsEnabled(names::kStartButton); }));
    ASSERT_EQ(toolkit().GetText(names::kSaveFolderBox), pictures() + "/");
  }
  void List(bool inPlace) {
    if (inPlace) {
      ListInPlace();
    } else {
      ListPictures();
    }
  }
  // Clicks the start button and waits for the batch to end.
  void RunBatch() {
    Click(names::kStartButton);
    ASSERT_TRUE(PumpUntil([this] { return !app_->BatchRunning(); }));
  }
  std::vector<Text> Statuses() {
    std::vector<Text> statuses;
    for (int row = 1; row <= RowCount(); ++row) statuses.push_back(Status(row));
    return statuses;
  }
  void ExpectNothingStaged() {
    EXPECT_TRUE(RuntimeFiles("source-").empty());
    EXPECT_TRUE(RuntimeFiles("folder-").empty());
  }
};

// --- 1. The question before an output replaces its own source -----------------------

struct Answer {
  const char* name;
  const char* button;
};

void PrintTo(const Answer& c, std::ostream* out) { *out << c.name; }

class OverwriteQuestionTest : public DataSafetyTest,
                              public ::testing::WithParamInterface<Answer> {};

TEST_P(OverwriteQuestionTest, IsAskedAtEveryStartThatWouldReplaceAnOriginal) {
  WritePicture(pictures() + "/photo.jpg", 64, 48, "JPG");
  const std::string original = Content(pictures() + "/photo.jpg");
  Start();
  ListInPlace();
  const bool yes = GetParam().button == std::string_view("是");

  QuestionAnswers answers(GetParam().button);
  Click(names::kStartButton);
  ASSERT_EQ(answers.questions, std::vector<Text>{Text(kOverwriteQuestion)});
  EXPECT_EQ(answers.buttons, (std::vector<Text>{"是", "否"}));
  if (yes) {
    ASSERT_TRUE(PumpUntil([this] { return !app_->BatchRunning(); }));
    EXPECT_EQ(Status(1), Converted(pictures() + "/photo.jpg"));
    EXPECT_NE(Content(pictures() + "/photo.jpg"), original);
    EXPECT_EQ(Jpeg(pictures() + "/photo.jpg").size(), QSize(64, 48));
  } else {
    // Nothing started, and the window is as it was before the click.
    EXPECT_FALSE(app_->BatchRunning());
    EXPECT_EQ(Status(1), "");
    EXPECT_TRUE(toolkit().IsEnabled(names::kStartButton));
    EXPECT_EQ(toolkit().GetText(names::kStartButton), "开始处理");
    EXPECT_FALSE(toolkit().IsEnabled(names::kPauseButton));
    EXPECT_TRUE(toolkit().IsEnabled(names::kPictureFolderButton));
    EXPECT_TRUE(toolkit().IsEnabled(names::kSaveFolderButton));
    EXPECT_FALSE(toolkit().IsMenuDisabled(names::kMenuSetStartRow));
    EXPECT_EQ(Content(pictures() + "/photo.jpg"), original);
  }
  EXPECT_EQ(Names(pictures()), std::set<std::string>{"photo.jpg"});

  // Asked again at the next start.
  Click(names::kStartButton);
  EXPECT_EQ(answers.questions.size(), 2u);
  ASSERT_TRUE(PumpUntil([this] { return !app_->BatchRunning(); }));
}

INSTANTIATE_TEST_SUITE_P(Answers, OverwriteQuestionTest,
                         ::testing::Values(Answer{"Yes", "是"}, Answer{"No", "否"}),
                         [](const auto& param) { return std::string(param.param.name); });

struct QuietCase {
  const char* name;
  std::vector<std::string> sources;
  bool inPlace;
  std::set<std::string> written;  // the new files beside the sources
};

void PrintTo(const QuietCase& c, std::ostream* out) { *out << c.name; }

class NoQuestionTest : public DataSafetyTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(NoQuestionTest, WhenNoOriginalWouldBeReplaced) {
  std::map<std::string, std::string> originals;
  for (const std::string& name : GetParam().sources) {
    WritePicture(pictures() + "/" + name, 40, 30, name.ends_with("png") ? "PNG" : "JPG");
    originals[name] = Content(pictures() + "/" + name);
  }
  Start();
  List(GetParam().inPlace);
  QuestionAnswers answers("否");
  RunBatch();
  EXPECT_TRUE(answers.questions.empty());
  for (const auto& [name, content] : originals) {
    EXPECT_EQ(Content(pictures() + "/" + name), content) << name;
  }
  const std::string outputs = GetParam().inPlace ? pictures() : output();
  std::set<std::string> expected = GetParam().written;
  if (GetParam().inPlace) {
    for (const std::string& name : GetParam().sources) expected.insert(name);
  }
  EXPECT_EQ(Names(outputs), expected);
  EXPECT_EQ(Succeeded(), RowCount());
}

INSTANTIATE_TEST_SUITE_P(
    Batches, NoQuestionTest,
    ::testing::Values(
        QuietCase{"SeparateSaveFolder", {"a.jpg", "b.png"}, false, {"a.jpg", "b.jpg"}},
        QuietCase{"InPlacePngsOnly", {"a.png", "b.png"}, true, {"a.jpg", "b.jpg"}},
        // On a folder that tells letter case apart, a.jpg is a new file.
        QuietCase{"InPlaceUpperCaseJpg", {"IMG_1.JPG"}, true, {"IMG_1.jpg"}}),
    [](const auto& param) { return std::string(param.param.name); });

// --- 2. Pictures of one name never replace one another -------------------------------

class SameNameTest : public DataSafetyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SameNameTest, EachPictureKeepsItsOwnOutputAndItsRowShowsThatFilesSize) {
  const bool inPlace = GetParam();
  WritePicture(pictures() + "/a.jpg", 64, 48, "JPG", 1);
  WritePicture(pictures() + "/a.png", 120, 90, "PNG", 2);
  const std::string png = Content(pictures() + "/a.png");
  const std::string jpg = Content(pictures() + "/a.jpg");
  Start();
  QuestionAnswers answers("是");
  List(inPlace);
  RunBatch();
  EXPECT_EQ(answers.questions.size(), inPlace ? 1u : 0u);

  const std::string outputs = inPlace ? pictures() : output();
  // The JPEG's output under its own name, the PNG's beside it, neither over the other.
  EXPECT_EQ(Jpeg(outputs + "/a.jpg").size(), QSize(64, 48));
  EXPECT_EQ(Jpeg(outputs + "/a_1.jpg").size(), QSize(120, 90));
  EXPECT_EQ(Content(pictures() + "/a.png"), png);
  if (inPlace) {
    EXPECT_EQ(Names(pictures()), (std::set<std::string>{"a.jpg", "a.png", "a_1.jpg"}));
  } else {
    EXPECT_EQ(Content(pictures() + "/a.jpg"), jpg);
    EXPECT_EQ(Names(output()), (std::set<std::string>{"a.jpg", "a_1.jpg"}));
  }
  EXPECT_EQ(Statuses(),
            (std::vector<Text>{Converted(outputs + "/a.jpg"), Converted(outputs + "/a_1.jpg")}));
  EXPECT_NE(Status(1), Status(2));
}

INSTANTIATE_TEST_SUITE_P(Folders, SameNameTest, ::testing::Values(false, true),
                         [](const auto& param) {
                           return std::string(param.param ? "InPlace" : "SeparateSaveFolder");
                         });

// --- 6. The quality box holds what the slider can show -------------------------------

TEST_F(DataSafetyTest, ATypedQualityOutsideTheSliderSettlesWhenTheBoxIsLeft) {
  WritePicture(pictures() + "/a.png", 40, 30, "PNG");
  Start();
  QApplication::setActiveWindow(toolkit().MainForm());
  ASSERT_TRUE(QTest::qWaitForWindowActive(toolkit().MainForm()));
  QWidget* quality = toolkit().ControlWidget(names::kQualityBox);
  quality->setFocus();
  toolkit().SetText(names::kQualityBox, "");
  QTest::keyClicks(quality, "150");
  ASSERT_EQ(toolkit().GetText(names::kQualityBox), "150");
  toolkit().ControlWidget(names::kThreadsBox)->setFocus();
  EXPECT_EQ(toolkit().GetText(names::kQualityBox), "99");
  EXPECT_EQ(static_cast<QSlider*>(toolkit().ControlWidget(names::kQualitySlider))->value(), 99);

  ListPictures();
  RunBatch();
  EXPECT_EQ(Status(1), Converted(output() + "/a.jpg"));
  Close();
  EXPECT_EQ(SettingsValue("编辑框", names::kQualityBox), "99");
}

TEST_F(DataSafetyTest, AStoredQualityOutsideTheSliderSettlesAtStart) {
  WriteSettings("[编辑框]\n编辑框图像质量=150\n");
  WritePicture(pictures() + "/a.png", 40, 30, "PNG");
  Start();
  EXPECT_EQ(toolkit().GetText(names::kQualityBox), "99");
  EXPECT_EQ(toolkit().GetSliderPosition(names::kQualitySlider), 99);
  ListPictures();
  RunBatch();
  EXPECT_EQ(Status(1), Converted(output() + "/a.jpg"));
}

// --- 7. A save folder typed in that does not exist yet -------------------------------

TEST_F(DataSafetyTest, ASaveFolderThatDoesNotExistYetIsMadeWithItsParents) {
  WritePicture(pictures() + "/a.png", 40, 30, "PNG");
  WritePicture(pictures() + "/b.jpg", 40, 30, "JPG");
  Start();
  ListPictures();
  const std::string typed = root_ + "/新/更深/";
  toolkit().SetText(names::kSaveFolderBox, typed);
  RunBatch();
  const std::string made = root_ + "/\xe6\x96\xb0/\xe6\x9b\xb4\xe6\xb7\xb1";  // UTF-8 on disk
  EXPECT_EQ(Names(made), (std::set<std::string>{"a.jpg", "b.jpg"}));
  EXPECT_EQ(Statuses(),
            (std::vector<Text>{Converted(made + "/b.jpg"), Converted(made + "/a.jpg")}));
}

TEST_F(DataSafetyTest, ASaveFolderThatCannotBeMadeFailsItsRowsWithAReasonShownWhole) {
  WritePicture(pictures() + "/a.png", 40, 30, "PNG");
  WritePicture(pictures() + "/b.png", 40, 30, "PNG");
  std::ofstream(root_ + "/file.txt") << "not a folder";
  Start();
  ListPictures();
  toolkit().SetText(names::kSaveFolderBox, root_ + "/file.txt/sub/");
  RunBatch();
  EXPECT_EQ(Statuses(), (std::vector<Text>{Text(kCannotWrite), Text(kCannotWrite)}));
  EXPECT_EQ(toolkit().GetText(kMainWindow).find("处理失败：2") != Text::npos, true);

  // The status column keeps its width; the reason that does not fit shows whole in the
  // cell's tooltip, while a text that fits gets none.
  auto* list = static_cast<QTreeWidget*>(toolkit().ControlWidget(names::kFileList));
  EXPECT_EQ(list->columnWidth(2), 155);
  const auto tooltip = [&](int column) {
    const QRect cell = list->visualRect(list->model()->index(0, column));
    QHelpEvent help(QEvent::ToolTip, cell.center(), list->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(list->viewport(), &help);
    return QToolTip::isVisible() ? FromQString(QToolTip::text()) : Text();
  };
  EXPECT_EQ(tooltip(0), "");
  EXPECT_EQ(tooltip(2), kCannotWrite);
}

// Settings changed during a batch apply to the files that start after the change, the
// save folder too: a new one is made when its first file starts.
TEST_F(DataSafetyTest, ASaveFolderChangedDuringABatchTakesTheFilesThatStartAfterwards) {
  for (int i = 1; i <= 6; ++i) {
    WritePicture(pictures() + "/p" + std::to_string(i) + ".png", 40, 30, "PNG");
  }
  Start();
  ListPictures();
  Click(names::kStartButton);
  Click(names::kPauseButton);
  ASSERT_TRUE(PumpUntil([this] { return InWork() == 0; }));
  std::set<std::string> before;
  for (int row = 1; row <= RowCount(); ++row) {
    if (worker::IsSuccessMessage(Status(row))) before.insert("p" + std::to_string(row) + ".jpg");
  }
  const std::string later = root_ + "/later";
  toolkit().SetText(names::kSaveFolderBox, later + "/");
  // Any preview reads the settings again, as a change of the width does.
  toolkit().SetText(names::kMaxWidthBox, "500");
  Click(names::kPauseButton);
  ASSERT_TRUE(PumpUntil([this] { return !app_->BatchRunning(); }));

  EXPECT_EQ(Succeeded(), 6);
  for (int i = 1; i <= 6; ++i) {
    const std::string name = "p" + std::to_string(i) + ".jpg";
    // Each picture has one output, in one of the two folders.
    EXPECT_NE(Names(output()).contains(name), Names(later).contains(name)) << name;
    if (before.contains(name)) {
      EXPECT_TRUE(Names(output()).contains(name)) << name;
    }
  }
  EXPECT_TRUE(Names(later).contains("p6.jpg"));
}

// --- 8 and 9. Names that cannot travel in a job, or are not UTF-8 --------------------

class UnusualNameTest : public DataSafetyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnusualNameTest, AreListedReadablyAndConvertedUnderTheirOwnNames) {
  const bool inPlace = GetParam();
  WritePicture(pictures() + "/a{|}b.jpg", 64, 48, "JPG", 1);
  WritePicture(pictures() + "/" + kGbkName + ".png", 80, 60, "PNG", 2);
  WritePicture(pictures() + "/c.png", 40, 30, "PNG", 3);
  const std::string gbkPng = Content(pictures() + "/" + kGbkName + ".png");
  Start();
  QuestionAnswers answers("是");
  List(inPlace);
  const Text folder = pictures() + "/";
  ASSERT_EQ(RowCount(), 3);
  EXPECT_EQ(toolkit().GetCell(names::kFileList, 0, 1), folder + "a{|}b.jpg");
  EXPECT_EQ(toolkit().GetCell(names::kFileList, 1, 1), folder + "c.png");
  EXPECT_EQ(toolkit().GetCell(names::kFileList, 2, 1), folder + "照片.png");
  RunBatch();

  const std::string outputs = inPlace ? pictures() : output();
  EXPECT_EQ(Jpeg(outputs + "/a{|}b.jpg").size(), QSize(64, 48));
  EXPECT_EQ(Jpeg(outputs + "/c.jpg").size(), QSize(40, 30));
  // Named from the very bytes of the source's name.
  EXPECT_EQ(Jpeg(outputs + "/" + kGbkName + ".jpg").size(), QSize(80, 60));
  EXPECT_EQ(Statuses(),
            (std::vector<Text>{Converted(outputs + "/a{|}b.jpg"), Converted(outputs + "/c.jpg"),
                               Converted(outputs + "/" + kGbkName + ".jpg")}));
  EXPECT_EQ(Content(pictures() + "/" + kGbkName + ".png"), gbkPng);
  std::set<std::string> expected = {"a{|}b.jpg", "c.jpg", kGbkName + ".jpg"};
  if (inPlace) expected.insert({"c.png", kGbkName + ".png"});
  EXPECT_EQ(Names(outputs), expected);  // nothing under a name of the program's own
  ExpectNothingStaged();
}

INSTANTIATE_TEST_SUITE_P(Folders, UnusualNameTest, ::testing::Values(false, true),
                         [](const auto& param) {
                           return std::string(param.param ? "InPlace" : "SeparateSaveFolder");
                         });

// Closing the window lets the workers in progress finish their one file; a file that
// went through names of the program's own still ends under its right name, and nothing
// of those names stays behind.
TEST_F(DataSafetyTest, ClosingDuringABatchOfUnusualNamesLeavesNothingHalfDone) {
  std::set<std::string> rightNames;
  for (int i = 1; i <= 6; ++i) {
    const std::string name = kGbkName + "{|}" + std::to_string(i);
    WritePicture(pictures() + "/" + name + ".png", 700, 700, "PNG", static_cast<unsigned>(i));
    rightNames.insert(name + ".jpg");
  }
  Start();
  ListPictures();
  toolkit().SetText(names::kThreadsBox, "2");
  Click(names::kStartButton);
  ASSERT_TRUE(PumpUntil([this] { return InWork() > 0; }));
  Close();

  for (const std::string& name : Names(output())) {
    EXPECT_TRUE(rightNames.contains(name)) << name;
    EXPECT_EQ(Jpeg(output() + "/" + name).size(), QSize(700, 700)) << name;
  }
  ExpectNothingStaged();
}

// --- 10. The listing -------------------------------------------------------------

TEST_F(DataSafetyTest, ListsJpegsOfEveryExtensionThenPngsThenOtherPicturesInNaturalOrder) {
  for (const char* name : {"IMG_10.jpg", "IMG_2.JPEG", "IMG_1.jfif", "c.Jpe", "a10.png", "a9.PNG",
                           "notes.txt", "d.gif"}) {
    std::ofstream(pictures() + "/" + name) << "x";
  }
  std::filesystem::create_directory(root_ + "/empty");
  std::ofstream(root_ + "/empty/notes.txt") << "x";
  Start();
  ListPictures();
  std::vector<Text> listed;
  for (int row = 0; row < RowCount(); ++row) {
    listed.push_back(toolkit().GetCell(names::kFileList, row, 1).substr(pictures().size() + 1));
  }
  EXPECT_EQ(listed, (std::vector<Text>{"c.Jpe", "IMG_1.jfif", "IMG_2.JPEG", "IMG_10.jpg", "a9.PNG",
                                       "a10.png", "d.gif"}));

  chooserAnswer_ = root_ + "/empty";
  Click(names::kPictureFolderButton);
  // The label says so only once the listing has found nothing; the caption comes last.
  ASSERT_TRUE(PumpUntil([this] {
    return toolkit().GetText(names::kListFillingLabel) == "没有找到图片" &&
           toolkit().GetText(names::kStartButton) == "开始处理";
  }));
  EXPECT_EQ(RowCount(), 0);
  EXPECT_FALSE(toolkit().IsVisible(names::kFileList));
  EXPECT_TRUE(toolkit().IsVisible(names::kListFillingLabel));
  EXPECT_FALSE(toolkit().IsEnabled(names::kStartButton));
}

}  // namespace
}  // namespace bj::ui::testing
