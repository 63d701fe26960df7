#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/picture_listing.h"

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

  void Make(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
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
}

}  // namespace
}  // namespace bj::engine
