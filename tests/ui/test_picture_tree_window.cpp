// A photo tree through the whole program, as a user meets it: with 包含子文件夹 ticked,
// choosing a folder lists its tree by the paths below it; the preview, 查看图片 and the
// batch work on those rows, and the outputs keep the tree's layout and the pictures'
// dates. The real window on the offscreen platform, the real worker, real files.
#include <fcntl.h>
#include <sys/stat.h>

#include <QBuffer>
#include <fstream>
#include <set>

#include "imaging/jpeg/jpeg_reader.h"
#include "tests/ui/application_fixture.h"

namespace bj::ui::testing {
namespace {

namespace fs = std::filesystem;

std::string Utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

// The modification and access times every source gets: 2009 and 2001.
const timespec kSourceTimes[2] = {{.tv_sec = 1000000000, .tv_nsec = 0},
                                  {.tv_sec = 1234567890, .tv_nsec = 0}};

class PictureTreeWindowTest : public ApplicationTest {
 protected:
  // A picture of width x height in the format, at a path below the picture folder (as
  // the file system holds it), with the sources' dates.
  void WritePicture(const std::string& below, int width, int height, const char* format) {
    const std::string path = pictures() + "/" + below;
    fs::create_directories(fs::path(path).parent_path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 220));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, format));
    std::ofstream(path, std::ios::binary).write(buffer.data().constData(), buffer.data().size());
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), kSourceTimes, 0), 0);
  }

  std::string Small() const { return pictures() + "/small"; }

  // Every file below folder, by its path relative to it.
  static std::set<std::string> FilesBelow(const std::string& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), folder).string());
    }
    return files;
  }

  void Choose(std::string_view item) { toolkit().Menu(names::kListMenu)->Item(item)->trigger(); }
};

TEST_F(PictureTreeWindowTest, ATickedBoxListsTheTreeAndItsRowsWorkAsAnyOther) {
  const std::string festival = Utf8(u8"春节");
  WritePicture("b.png", 40, 30, "PNG");
  WritePicture("2024/IMG_1.png", 30, 20, "PNG");
  WritePicture("2024/trip/a.jpg", 33, 22, "JPG");
  WritePicture("2024/trip/a.png", 37, 21, "PNG");
  WritePicture("2024/" + festival + "/IMG_0001.png", 25, 15, "PNG");
  WritePicture(".thumbnails/t.png", 10, 10, "PNG");
  WritePicture("small/old.jpg", 10, 10, "JPG");  // an earlier batch's output
  ASSERT_EQ(::symlink("..", (pictures() + "/2024/up").c_str()), 0);

  Start();
  EXPECT_EQ(toolkit().GetChecked(names::kIncludeSubfoldersCheckBox), 0);
  EXPECT_EQ(toolkit().GetChecked(names::kKeepDatesCheckBox), 1);
  Click(names::kIncludeSubfoldersCheckBox);
  chooserAnswer_ = Small();
  Click(names::kSaveFolderButton);
  chooserAnswer_ = pictures();
  Click(names::kPictureFolderButton);
  ASSERT_TRUE(PumpUntil([this] { return toolkit().IsEnabled(names::kStartButton); }));

  const std::vector<Text> shown{"b.png", "2024/IMG_1.png", "2024/trip/a.jpg", "2024/trip/a.png",
                                "2024/春节/IMG_0001.png"};
  ASSERT_EQ(RowCount(), static_cast<int>(shown.size()));
  for (int row = 1; row <= RowCount(); ++row) {
    EXPECT_EQ(toolkit().GetCell(names::kFileList, row - 1, 0), IntToText(row));
    EXPECT_EQ(toolkit().GetCell(names::kFileList, row - 1, 1), shown[row - 1]);
  }

  // Row 4, 2024/trip/a.png, is the one previewed and viewed: its own size tells it.
  toolkit().SetCurrentRow(names::kFileList, 3);
  Choose(names::kMenuPreview);
  const auto previewed = imaging::ReadJpegSize(toolkit().GetPicture(names::kResultPicture));
  ASSERT_TRUE(previewed.has_value());
  EXPECT_EQ(previewed->width, 37);
  EXPECT_EQ(previewed->height, 21);
  Choose(names::kMenuViewPicture);
  ASSERT_TRUE(toolkit().IsSecondWindowOpen());
  EXPECT_EQ(toolkit().GetPicture(kSecondWindow), ReadFile(pictures() + "/2024/trip/a.png"));
  toolkit().CloseSecondWindow();

  // Each output by its source. Previewed and viewed, a.png was read: its access time is
  // now the time of that reading, and that is the one its output keeps.
  const std::vector<std::pair<std::string, std::string>> outputs{
      {"b.png", "b.jpg"},
      {"2024/IMG_1.png", "2024/IMG_1.jpg"},
      {"2024/trip/a.jpg", "2024/trip/a.jpg"},
      {"2024/trip/a.png", "2024/trip/a_1.jpg"},
      {"2024/" + festival + "/IMG_0001.png", "2024/" + festival + "/IMG_0001.jpg"}};
  std::vector<struct stat> sources(outputs.size());
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    ASSERT_EQ(::stat((pictures() + "/" + outputs[i].first).c_str(), &sources[i]), 0);
  }
  Click(names::kStartButton);
  ASSERT_TRUE(PumpUntil([this] { return !app_->BatchRunning(); }));
  EXPECT_EQ(Succeeded(), 5);
  std::set<std::string> written{"old.jpg"};
  for (const auto& [source, output] : outputs) written.insert(output);
  EXPECT_EQ(FilesBelow(Small()), written);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    struct stat info {};
    ASSERT_EQ(::stat((Small() + "/" + outputs[i].second).c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, kSourceTimes[1].tv_sec) << outputs[i].second;
    EXPECT_EQ(info.st_atim.tv_sec, sources[i].st_atim.tv_sec) << outputs[i].second;
  }
}

TEST_F(PictureTreeWindowTest, UntickedOnlyTheFolderItselfIsListed) {
  WritePicture("b.png", 40, 30, "PNG");
  WritePicture("2024/IMG_1.png", 30, 20, "PNG");
  Start();
  ListPictures();
  ASSERT_EQ(RowCount(), 1);
  EXPECT_EQ(toolkit().GetCell(names::kFileList, 0, 1), pictures() + "/b.png");
}

// Both boxes are stored with the others and come back as they were left.
TEST_F(PictureTreeWindowTest, TheSettingsFileKeepsBothBoxes) {
  Start();
  Click(names::kIncludeSubfoldersCheckBox);
  Click(names::kKeepDatesCheckBox);
  Close();
  EXPECT_EQ(SettingsValue("选择框", names::kIncludeSubfoldersCheckBox), "真");
  EXPECT_EQ(SettingsValue("选择框", names::kKeepDatesCheckBox), "假");
  Start();
  EXPECT_EQ(toolkit().GetChecked(names::kIncludeSubfoldersCheckBox), 1);
  EXPECT_EQ(toolkit().GetChecked(names::kKeepDatesCheckBox), 0);
}

}  // namespace
}  // namespace bj::ui::testing
