#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
            (std::vector<std::string>{"IMG_1.jfif", "IMG_2.JPEG", "IMG_10.jpg", "c.Jpe", "a9.png",
                                      "a10.PNG", "b.png", "IMG_0002.heic", "IMG_0010.HEIC",
                                      "w.heif", "x.hif", "cat.AVIF", "web.webp", "a.tif", "f.tif",
                                      "scan.TIFF", "old.bmp", "anim.GIF", "d.gif"}));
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

// The folders in the listing order too: 9 before 10, 旅行 before 春节 by their bytes.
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
