#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/find_files.h"

namespace bj {
namespace {

constexpr std::array<std::string_view, 2> kPictures = {"jpg", "png"};

// The names as the folder holds them.
std::vector<std::string> SystemNames(const std::vector<FoundFile>& found) {
  std::vector<std::string> names;
  for (const FoundFile& file : found) names.push_back(file.systemName);
  return names;
}

// A fresh folder per test, named in the file system's own (UTF-8) terms; the
// program's text form of it ends in "/".
class FindFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/find_files_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void MakeFile(const std::string& name, mode_t mode = 0644) {
    const int fd = ::open((dir_ + "/" + name).c_str(), O_CREAT | O_WRONLY | O_EXCL, mode);
    ASSERT_GE(fd, 0) << name;
    ::close(fd);
  }
  void MakeFolder(const std::string& name) {
    ASSERT_EQ(::mkdir((dir_ + "/" + name).c_str(), 0755), 0) << name;
  }
  Text Folder() const { return *TextFromUtf8(dir_ + "/"); }

  // The names of the folder as readdir gives them, keeping only those of wanted.
  std::vector<std::string> ListingOrder(const std::vector<std::string>& wanted) const {
    std::vector<std::string> names;
    DIR* dir = ::opendir(dir_.c_str());
    while (const dirent* entry = ::readdir(dir)) {
      for (const std::string& name : wanted) {
        if (name == entry->d_name) names.push_back(name);
      }
    }
    ::closedir(dir);
    return names;
  }

  std::string dir_;
};

TEST_F(FindFilesTest, JpgInAnyCaseThenPngInListingOrderButNotJpeg) {
  for (const char* name :
       {"b.PNG", "a.jpg", "c.JPG", "d.jpeg", "e.Jpg", "f.gif", "jpg", "g.jpg.bak", "h.pNg"}) {
    MakeFile(name);
  }
  const auto found = FindFiles(Folder(), kPictures);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(SystemNames(found[0]), ListingOrder({"a.jpg", "c.JPG", "e.Jpg"}));
  EXPECT_EQ(SystemNames(found[1]), ListingOrder({"b.PNG", "h.pNg"}));
}

TEST_F(FindFilesTest, KeepsTheListingOrderOfManyFiles) {
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {
    names.push_back("p" + std::to_string(i) + (i % 3 == 0 ? ".JPG" : ".jpg"));
    MakeFile(names.back());
  }
  EXPECT_EQ(SystemNames(FindFiles(Folder(), kPictures)[0]), ListingOrder(names));
}

TEST_F(FindFilesTest, SkipsFoldersAndNeverEntersThem) {
  MakeFolder("x.jpg");
  MakeFile("x.jpg/inner.jpg");
  MakeFolder("sub");
  MakeFile("sub/deep.png");
  ASSERT_EQ(::symlink("sub", (dir_ + "/link.png").c_str()), 0);
  MakeFile("y.jpg");
  const auto found = FindFiles(Folder(), kPictures);
  EXPECT_EQ(SystemNames(found[0]), std::vector<std::string>{"y.jpg"});
  EXPECT_TRUE(found[1].empty());
}

// The same pass gives the folders to walk a tree by: real folders only, so a link can
// never lead a walk round a loop; a folder named like a picture is a folder.
TEST_F(FindFilesTest, GivesTheRealSubfoldersInTheSamePass) {
  MakeFolder("x.jpg");
  MakeFolder("sub");
  MakeFolder(".thumbnails");
  ASSERT_EQ(::symlink(".", (dir_ + "/loop").c_str()), 0);
  ASSERT_EQ(::symlink("sub", (dir_ + "/link.png").c_str()), 0);
  MakeFile("y.jpg");
  std::vector<FoundFile> subfolders;
  const auto found = FindSystemFiles(dir_ + "/", kPictures, &subfolders);
  EXPECT_EQ(SystemNames(found[0]), std::vector<std::string>{"y.jpg"});
  EXPECT_TRUE(found[1].empty());
  EXPECT_EQ(SystemNames(subfolders), ListingOrder({"x.jpg", "sub", ".thumbnails"}));
}

TEST_F(FindFilesTest, TakesHiddenUnreadableAndLinkedFiles) {
  MakeFile(".hidden.jpg");
  MakeFile("locked.jpg", 0);
  MakeFile("target.bin");
  ASSERT_EQ(::symlink("target.bin", (dir_ + "/linked.jpg").c_str()), 0);
  ASSERT_EQ(::symlink("missing", (dir_ + "/dangling.jpg").c_str()), 0);
  EXPECT_EQ(SystemNames(FindFiles(Folder(), kPictures)[0]),
            ListingOrder({".hidden.jpg", "locked.jpg", "linked.jpg", "dangling.jpg"}));
}

// Every name comes with the bytes to find the file by, and a form the program can show:
// a UTF-8 name converted, a GBK name (from an archive made on Chinese Windows) as it is,
// since GB18030 is the program's own encoding.
TEST_F(FindFilesTest, GivesEveryNameWithItsBytesAndAReadableForm) {
  const std::string utf8 = "\xe7\x85\xa7\xe7\x89\x87.jpg";  // 照片.jpg in UTF-8
  const std::string gbk = "\xd5\xd5\xc6\xac.jpg";           // 照片.jpg in GBK
  const std::string bad = "bad\xff.jpg";
  MakeFile(utf8);
  MakeFile(gbk);
  MakeFile(bad);
  const auto found = FindFiles(Folder(), kPictures);
  ASSERT_EQ(SystemNames(found[0]), ListingOrder({utf8, gbk, bad}));
  for (const FoundFile& file : found[0]) {
    // The literals are GB18030 in the program, as every text it holds.
    const Text readable = file.systemName == bad ? Text("bad\uFFFD.jpg") : Text("照片.jpg");
    EXPECT_EQ(file.name, readable) << file.systemName;
  }
}

TEST_F(FindFilesTest, MissingOrEmptyFolderGivesNoNames) {
  for (const Text& folder : {Folder(), Folder() + "missing/", Text()}) {
    const auto found = FindFiles(folder, kPictures);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[0].empty()) << folder;
    EXPECT_TRUE(found[1].empty()) << folder;
  }
}

}  // namespace
}  // namespace bj
