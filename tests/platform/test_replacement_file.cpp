#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/file_times.h"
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

// The dates are on the file by the time it has its name: no reader sees it with the
// time it was written.
TEST_F(ReplacementFileTest, TheKeptDatesAreOnTheFileAsItReplacesTheTarget) {
  const std::string target = PathOf("photo.jpg");
  ASSERT_TRUE(WriteFile(target, kOld));
  ReplacementFile file = ReplacementFile::Create(target);
  const FileTimes times{.accessed = {.tv_sec = 1000000000, .tv_nsec = 250},
                        .modified = {.tv_sec = 1234567890, .tv_nsec = 500}};
  file.KeepTimes(times);
  ASSERT_TRUE(file.Write(kNew));
  ASSERT_TRUE(file.Commit());
  const std::optional<FileTimes> kept = FileTimesOf(target);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->modified.tv_sec, times.modified.tv_sec);
  EXPECT_EQ(kept->accessed.tv_sec, times.accessed.tv_sec);
  EXPECT_EQ(ReadFile(target), std::optional<Bytes>(kNew));
}

TEST_F(ReplacementFileTest, GivenUpItLeavesTheTargetAndNothingElse) {
  const std::string target = PathOf("photo.jpg");
  ASSERT_TRUE(WriteFile(target, kOld));
  {
    ReplacementFile file = ReplacementFile::Create(target);
    ASSERT_TRUE(file.Write(kNew));
  }
  EXPECT_EQ(ReadFile(target), std::optional<Bytes>(kOld));
  EXPECT_EQ(Entries(), std::vector<std::string>{"photo.jpg"});
}

// Where the file system offers unnamed files (those of a Debian system do), a process
// killed while writing leaves no temporary file beside the target.
TEST_F(ReplacementFileTest, AProcessKilledWhileWritingLeavesNothing) {
  const int probe = ::open(folder_.root().c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (probe < 0) GTEST_SKIP() << "this file system offers no unnamed files";
  ::close(probe);
  const std::string target = PathOf("photo.jpg");
  ASSERT_TRUE(WriteFile(target, kOld));
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ReplacementFile file = ReplacementFile::Create(target);
    const bool written = file.Write(kNew);
    const char done = written ? 'y' : 'n';
    (void)!::write(ready[1], &done, 1);
    ::pause();  // killed here, halfway
    ::_exit(0);
  }
  ::close(ready[1]);
  char done = 0;
  ASSERT_EQ(::read(ready[0], &done, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(done, 'y');
  EXPECT_EQ(Entries(), std::vector<std::string>{"photo.jpg"});
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadFile(target), std::optional<Bytes>(kOld));
  EXPECT_EQ(Entries(), std::vector<std::string>{"photo.jpg"});
}

// A writer killed on a file system without unnamed files leaves its temporary beside
// the target: ".name.tmp" and sixteen hexadecimal digits. Those of this target go, and
// nothing else does.
TEST_F(ReplacementFileTest, RemovesTheTemporariesAKilledWriterLeftAndNothingElse) {
  const std::vector<std::string> abandoned = {".photo.jpg.tmp0123456789abcdef",
                                              ".photo.jpg.tmpfedcba9876543210"};
  const std::vector<std::string> kept = {
      "photo.jpg",
      ".photo.jpg",
      "photo.jpg.tmp0123456789abcdef",    // not hidden
      ".photo.jpg.tmp0123456789abcde",    // a digit short
      ".photo.jpg.tmp0123456789abcdef0",  // a digit more
      ".photo.jpg.tmp0123456789abcdeg",
      ".other.jpg.tmp0123456789abcdef",  // another target's
      ".photo.jpeg.tmp0123456789abcdef",
  };
  for (const auto* names : {&abandoned, &kept}) {
    for (const std::string& name : *names) ASSERT_TRUE(WriteFile(PathOf(name), kOld)) << name;
  }
  RemoveAbandonedTemporaries(PathOf("photo.jpg"));
  std::vector<std::string> left = Entries();
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

TEST_F(ReplacementFileTest, ATargetWithoutAFolderPartIsWrittenInTheWorkingFolder) {
  const auto before = fs::current_path();
  fs::current_path(folder_.root());
  ReplacementFile file = ReplacementFile::Create("photo.jpg");
  EXPECT_TRUE(file.Write(kNew));
  EXPECT_TRUE(file.Commit());
  fs::current_path(before);
  EXPECT_EQ(ReadFile(PathOf("photo.jpg")), std::optional<Bytes>(kNew));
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
