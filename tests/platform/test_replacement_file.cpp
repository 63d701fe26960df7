#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/replacement_file.h"
#include "tests/platform/scratch_folder.h"

namespace bj {
namespace {

namespace fs = std::filesystem;

class ReplacementFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.made()); }
  std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }
  std::vector<std::string> Entries() const { return folder_.Entries(); }

  ScratchFolder folder_{"batchjpeg-replace"};
};

const Bytes kOld = {1, 2, 3};
const Bytes kNew = {9, 8, 7, 6};

TEST_F(ReplacementFileTest, TheTargetChangesOnlyAtTheCommit) {
  const std::string target = PathOf("photo.jpg");
  ASSERT_TRUE(WriteFile(target, kOld));
  ReplacementFile file = ReplacementFile::Create(target);
  ASSERT_EQ(file.error(), 0);
  ASSERT_TRUE(file.Write(Bytes{9, 8}));
  ASSERT_TRUE(file.Write(Bytes{7, 6}));
  EXPECT_EQ(ReadFile(target), std::optional<Bytes>(kOld));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadFile(target), std::optional<Bytes>(kNew));
  EXPECT_EQ(Entries(), std::vector<std::string>{"photo.jpg"});
}

TEST_F(ReplacementFileTest, GivenUpItLeavesTheTargetAndNothingElse) {
  const std::string target = PathOf("photo.jpg");
  ASSERT_TRUE(WriteFile(target, kOld));
  {
    ReplacementFile file = ReplacementFile::Create(target);
    ASSERT_TRUE(file.Write(kNew));
    EXPECT_EQ(Entries().size(), 2u);
  }
  EXPECT_EQ(ReadFile(target), std::optional<Bytes>(kOld));
  EXPECT_EQ(Entries(), std::vector<std::string>{"photo.jpg"});
}

// What went wrong is kept, so a caller can tell a full disk from a folder it may not
// write into.
TEST_F(ReplacementFileTest, TellsWhyItFailed) {
  ReplacementFile noFolder = ReplacementFile::Create(PathOf("missing/photo.jpg"));
  EXPECT_EQ(noFolder.error(), ENOENT);
  EXPECT_FALSE(noFolder.Write(kNew));
  EXPECT_FALSE(noFolder.Commit());
  EXPECT_EQ(noFolder.error(), ENOENT);

  ReplacementFile badName = ReplacementFile::Create(PathOf("bad\x81"));
  EXPECT_EQ(badName.error(), EILSEQ);

  // Everything written, then the rename fails: the folder in the target's place stays.
  fs::create_directory(PathOf("taken.jpg"));
  ReplacementFile folderInTheWay = ReplacementFile::Create(PathOf("taken.jpg"));
  ASSERT_TRUE(folderInTheWay.Write(kNew));
  EXPECT_FALSE(folderInTheWay.Commit());
  EXPECT_EQ(folderInTheWay.error(), EISDIR);
  EXPECT_TRUE(fs::is_directory(PathOf("taken.jpg")));
  EXPECT_EQ(Entries(), std::vector<std::string>{"taken.jpg"});
}

}  // namespace
}  // namespace bj
