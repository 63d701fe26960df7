#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_name_order.h"
#include "engine/picture_listing.h"
#include "platform/file.h"

namespace bj::engine {
namespace {

class ListPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "bj-listing-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Files by their path below the folder; the folders on the way are made.
  void Make(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      std::filesystem::create_directories(std::filesystem::path(dir_ + name).parent_path());
      const int fd = ::open((dir_ + name).c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
      ASSERT_GE(fd, 0) << name;
      ::close(fd);
    }
  }
  // The names of the listing, as the folder holds them, in its order.
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    for (const ListedFile& file : ListPictures(dir_)) {
      EXPECT_EQ(file.systemPath.substr(0, dir_.size()), dir_);
      names.push_back(file.systemPath.substr(dir_.size()));
    }
    return names;
  }

  std::string dir_;  // ASCII, so the same in the program and on disk
};

TEST_F(ListPicturesTest, JpegsOfEveryExtensionThenPngsThenTheOtherFormatsEachInNaturalOrder) {
  Make({"IMG_10.jpg", "b.png", "IMG_2.JPEG", "IMG_1.jfif", "a10.PNG", "a9.png", "c.Jpe",
        "notes.txt", "d.gif", "e.jpg.bak", "jpeg", "f.tif", "IMG_0010.HEIC", "IMG_0002.heic",
        "x.hif", "w.heif", "cat.AVIF", "web.webp", "scan.TIFF", "a.tif", "old.bmp", "anim.GIF",
        "movie.mp4", "IMG_0002.MOV"});
  EXPECT_EQ(Listed(),
            (std::vector<std::string>{"c.Jpe", "IMG_1.jfif", "IMG_2.JPEG", "IMG_10.jpg", "a9.png",
                                      "a10.PNG", "b.png", "IMG_0002.heic", "IMG_0010.HEIC",
                                      "w.heif", "x.hif", "cat.AVIF", "web.webp", "a.tif", "f.tif",
                                      "scan.TIFF", "old.bmp", "anim.GIF", "d.gif"}));
}

std::string FromUtf8(const char8_t* utf8) { return reinterpret_cast<const char*>(utf8); }

// The order a file manager shows, under the locales every machine has; neither has case
// levels in its collation, so capitals would come first if the case were not folded.
class FileManagerOrderTest : public ListPicturesTest,
                             public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ListPicturesTest::SetUp();
    previous_ = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr);
  }
  void TearDown() override {
    std::setlocale(LC_ALL, previous_.c_str());
    ListPicturesTest::TearDown();
  }

 private:
  std::string previous_;
};

TEST_P(FileManagerOrderTest, NaturalAndWithoutRegardToCase) {
  Make({"Zeta.jpg", "IMG_10.jpg", "b.jpg", "Photo.JPG", "alpha.jpg", "B2.jpg", "a.jpg",
        "IMG_2.jpg"});
  EXPECT_EQ(Listed(), (std::vector<std::string>{"a.jpg", "alpha.jpg", "b.jpg", "B2.jpg", "IMG_2.jpg",
                                                "IMG_10.jpg", "Photo.JPG", "Zeta.jpg"}));
}

// Names that differ only in case are equal to the collation: their bytes decide.
TEST_P(FileManagerOrderTest, NamesEqualButForCaseStandByTheirBytes) {
  Make({"photo.jpg", "PHOTO.jpg", "Photo.jpg"});
  EXPECT_EQ(Listed(), (std::vector<std::string>{"PHOTO.jpg", "Photo.jpg", "photo.jpg"}));
}

// Chinese names stand where GLib's collation for file names puts them, a name held in GBK
// bytes by what it reads as; runs of digits still count by their value.
TEST_P(FileManagerOrderTest, ChineseNamesStandWhereGLibPutsThem) {
  const std::string gbk = "\xd5\xd5\xc6\xac" "3.jpg";  // 照片3.jpg from a Chinese Windows archive
  std::vector<std::string> utf8 = {FromUtf8(u8"照片10.jpg"), FromUtf8(u8"照片2.jpg"),
                                   FromUtf8(u8"春节.jpg"),   FromUtf8(u8"旅行.jpg"),
                                   FromUtf8(u8"风景.jpg"),   FromUtf8(u8"2024年.jpg"),
                                   FromUtf8(u8"中文名.jpg"), "photo.jpg"};
  Make(utf8);
  Make({gbk});
  utf8.push_back(FromUtf8(u8"照片3.jpg"));
  std::sort(utf8.begin(), utf8.end(), [](const std::string& a, const std::string& b) {
    gchar* keyA = g_utf8_collate_key_for_filename(a.c_str(), -1);
    gchar* keyB = g_utf8_collate_key_for_filename(b.c_str(), -1);
    const bool less = std::string_view(keyA) < std::string_view(keyB);
    g_free(keyA);
    g_free(keyB);
    return less;
  });
  std::vector<std::string> listed = Listed();
  std::replace(listed.begin(), listed.end(), gbk, FromUtf8(u8"照片3.jpg"));
  EXPECT_EQ(listed, utf8);
  const auto at = [&](const char8_t* name) {
    return std::find(listed.begin(), listed.end(), FromUtf8(name)) - listed.begin();
  };
  EXPECT_LT(at(u8"照片2.jpg"), at(u8"照片3.jpg"));
  EXPECT_LT(at(u8"照片3.jpg"), at(u8"照片10.jpg"));
}

INSTANTIATE_TEST_SUITE_P(Locales, FileManagerOrderTest, ::testing::Values("C", "C.UTF-8"),
                         [](const auto& param) {
                           return std::string(param.param[1] == '\0' ? "C" : "CUtf8");
                         });

// A name that is no text at all (it cannot come from a listing, which shows every name
// readably) is collated as an empty one: it stands first, by its bytes.
TEST(FileNameSortKey, ANameThatIsNoTextStandsFirstByItsBytes) {
  const FileNameKey broken1 = FileNameSortKey("\x81", "\x81");
  const FileNameKey broken2 = FileNameSortKey("\x82", "\x82");
  const FileNameKey named = FileNameSortKey("a.jpg", "a.jpg");
  EXPECT_LT(broken1, broken2);
  EXPECT_LT(broken2, named);
  EXPECT_EQ(broken1, FileNameSortKey("\x81", "\x81"));
}

// Files dropped on the window stand as their folder lists them, not in the order dropped.
TEST(ListDroppedPictures, ListsInTheFolderOrderNotTheOrderGiven) {
  const std::string gbk = "/p/\xd5\xd5\xc6\xac.JPG";  // 照片.JPG from a Chinese Windows archive
  const std::vector<std::string> given = {"/p/b.png",      "/p/IMG_10.jpg", "/p/notes.txt",
                                          "/p/a.PNG",      gbk,             "/p/IMG_2.jpeg",
                                          "/p/Album.jfif"};
  EXPECT_EQ(ListDroppedPictures(given),
            (std::vector<ListedFile>{{"/p/Album.jfif", "/p/Album.jfif"},
                                     {"/p/IMG_2.jpeg", "/p/IMG_2.jpeg"},
                                     {"/p/IMG_10.jpg", "/p/IMG_10.jpg"},
                                     {"/p/照片.JPG", gbk},
                                     {"/p/a.PNG", "/p/a.PNG"},
                                     {"/p/b.png", "/p/b.png"}}));
}

TEST_F(ListPicturesTest, ShowsEveryNameReadablyAndKeepsItsBytes) {
  const std::string gbk = "\xd5\xd5\xc6\xac.jpg";  // 照片.jpg from a Chinese Windows archive
  Make({gbk, "a{|}b.png"});
  const std::vector<ListedFile> listed = ListPictures(dir_);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], (ListedFile{dir_ + "照片.jpg", dir_ + gbk}));
  EXPECT_EQ(listed[1], (ListedFile{dir_ + "a{|}b.png", dir_ + "a{|}b.png"}));
}

TEST_F(ListPicturesTest, AMissingOrEmptyFolderListsNothing) {
  EXPECT_TRUE(ListPictures(dir_ + "missing/").empty());
  EXPECT_TRUE(ListPictures(dir_).empty());
  EXPECT_TRUE(ListPictureTree(dir_ + "missing/").empty());
  EXPECT_TRUE(ListPictureTree(dir_).empty());
}

std::string Utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

// A photo library as people keep it, three levels deep, with what a tree listing must
// not enter: a hidden folder, a link back up to the top, the save folder inside it.
// Names on disk are UTF-8, as a Linux desktop writes them.
class ListPictureTreeTest : public ListPicturesTest {
 protected:
  void SetUp() override {
    ListPicturesTest::SetUp();
    Make({"b.jpg", "a.png", "2024/IMG_10.jpg", "2024/IMG_2.jpg", Utf8(u8"2024/春节/x.PNG"),
          Utf8(u8"2024/春节/夜/y.jpg"), Utf8(u8"2024/旅行/a.png"), Utf8(u8"2024/旅行/a.jpg"),
          "10/c.jpg", "9/d.jpg", "x.jpg/e.jpg", ".thumbnails/t.jpg", "2024/.git/g.jpg",
          "out/old.jpg", "empty/n.txt"});
    ASSERT_EQ(::symlink("..", (dir_ + "2024/up").c_str()), 0);
    ASSERT_EQ(::symlink(dir_.c_str(), (dir_ + "up.jpg").c_str()), 0);
  }

  // Each entry's path below the folder as the folder holds it, checked against the
  // entry's other fields.
  std::vector<std::string> Listed(std::optional<sys::FileIdentity> skipped = {}) {
    std::vector<std::string> paths;
    for (const ListedFile& file : ListPictureTree(dir_, skipped)) {
      EXPECT_EQ(file.systemPath.substr(0, dir_.size()), dir_);
      EXPECT_EQ(SysPath(file.path), file.systemPath);
      const std::string below = file.systemPath.substr(dir_.size());
      EXPECT_EQ(below.substr(0, file.relativeFolder.size()), file.relativeFolder);
      EXPECT_EQ(below.find('/', file.relativeFolder.size()), std::string::npos) << below;
      paths.push_back(below);
    }
    return paths;
  }
};

// The folders in the file manager's order too: 9 before 10, 旅行 before 春节 (the C
// locale's collation, by code point).
TEST_F(ListPictureTreeTest, FolderByFolderOwnPicturesFirstEachGroupInListingOrder) {
  EXPECT_EQ(Listed(sys::Identity(dir_ + "out/")),
            (std::vector<std::string>{"b.jpg", "a.png",                                      //
                                      "9/d.jpg", "10/c.jpg",                                 //
                                      "2024/IMG_2.jpg", "2024/IMG_10.jpg",                   //
                                      Utf8(u8"2024/旅行/a.jpg"), Utf8(u8"2024/旅行/a.png"),  //
                                      Utf8(u8"2024/春节/x.PNG"), Utf8(u8"2024/春节/夜/y.jpg"),
                                      "x.jpg/e.jpg"}));
}

TEST_F(ListPictureTreeTest, TheSaveFolderIsListedOnlyWhenNotSkipped) {
  const std::vector<std::string> all = Listed();
  EXPECT_NE(std::find(all.begin(), all.end(), "out/old.jpg"), all.end());
  const std::vector<std::string> skipped = Listed(sys::Identity(dir_ + "out/"));
  EXPECT_EQ(std::find(skipped.begin(), skipped.end(), "out/old.jpg"), skipped.end());
  EXPECT_EQ(skipped.size() + 1, all.size());
}

// The folder below keeps its bytes for the output's place, and shows readably.
TEST_F(ListPictureTreeTest, AFolderWhoseNameIsNotUtf8IsListedByItsBytes) {
  const std::string gbkFolder = "\xd5\xd5\xc6\xac";  // 照片 from a Chinese Windows archive
  Make({gbkFolder + "/p.jpg"});
  const std::vector<ListedFile> listed = ListPictureTree(dir_);
  const auto found = std::find_if(listed.begin(), listed.end(), [&](const ListedFile& file) {
    return file.relativeFolder == gbkFolder + "/";
  });
  ASSERT_NE(found, listed.end());
  EXPECT_EQ(found->systemPath, dir_ + gbkFolder + "/p.jpg");
  EXPECT_EQ(found->path, dir_ + "照片/p.jpg");
}

}  // namespace
}  // namespace bj::engine
