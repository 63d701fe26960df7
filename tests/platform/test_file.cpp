/*
 * Runs the file functions against a real temporary folder: whole reads and writes, sizes, removal,
 * copying and atomic replacement. Each test gets a folder of its own, and the fixture removes it
 * afterwards. Paths are handed to the functions as program text, while several results are checked
 * through the standard library's own view of the folder, so a wrongly converted name or a
 * left-over file shows up.
 */
#include "platform/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace bj {
namespace {

namespace fs = std::filesystem;

// A fresh private folder per test; its program-text form ends with "/".
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in this string, so it must be writable and is used as the
    // path only after the call.
    std::string pattern = (fs::temp_directory_path() / "batchjpeg-file-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    folder_ = *TextFromUtf8(root_.string()) + "/";
  }
  void TearDown() override {
    std::error_code ignored;
    // A test that fails half-way may leave the folder closed for writing; its contents can be
    // removed only once it is open again.
    fs::permissions(root_, fs::perms::owner_all, ignored);
    fs::remove_all(root_, ignored);
  }
  // Names in the folder other than the given ones (left-over temporary files).
  std::vector<std::string> Entries() const {
    // Lists every name, in whatever order the system gives. The tests compare it only with an
    // empty list or a single name, so the order does not matter.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename());
    return names;
  }

  fs::path root_;
  // The same folder as root_, with a closing slash so that a name can simply be appended.
  Text folder_;
};

// Zero bytes, one of them first, would cut the content short wherever it was treated as a C
// string.
const Bytes kContent = {0x00, 0xFF, 0x0D, 0x0A, 0x1A, 0x00, 0x7C};

TEST_F(FileTest, WriteThenReadKeepsEveryByteUnderAChineseName) {
  const Text path = folder_ + "图片 亅.bin";
  ASSERT_TRUE(WriteFile(path, kContent));
  EXPECT_EQ(ReadFile(path), std::optional<Bytes>(kContent));
  EXPECT_EQ(FileSize(path), static_cast<std::int64_t>(kContent.size()));
  // The name on disk is the UTF-8 form.
  EXPECT_TRUE(fs::exists(root_ / fs::path(u8"图片 亅.bin")));
}

TEST_F(FileTest, WriteFileReplacesLongerContent) {
  const Text path = folder_ + "a.bin";
  ASSERT_TRUE(WriteFile(path, Bytes(1000, 7)));
  // Without truncation, 998 of the old bytes would still follow the new two.
  ASSERT_TRUE(WriteFile(path, Bytes{1, 2}));
  EXPECT_EQ(ReadFile(path), std::optional<Bytes>(Bytes{1, 2}));
}

TEST_F(FileTest, EmptyFile) {
  const Text path = folder_ + "empty";
  ASSERT_TRUE(WriteFile(path, {}));
  EXPECT_EQ(FileSize(path), 0);
  // An empty file gives a value that holds no bytes, whereas a failed read gives no value.
  EXPECT_EQ(ReadFile(path), std::optional<Bytes>(Bytes{}));
}

TEST_F(FileTest, MissingAndUnrepresentablePathsFailAlike) {
  for (const Text& path : {folder_ + "missing", folder_ + "bad\x81", Text()}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(ReadFile(path).has_value());
    // -1 marks failure, since 0 is the size of an existing empty file.
    EXPECT_EQ(FileSize(path), -1);
    EXPECT_FALSE(PathExists(path));
    EXPECT_FALSE(RemoveFile(path));
    EXPECT_FALSE(CopyFile(path, folder_ + "copy"));
  }
  EXPECT_FALSE(WriteFile(folder_ + "bad\x81", kContent));
  EXPECT_FALSE(WriteFileAtomic(folder_ + "bad\x81", kContent));
  EXPECT_FALSE(WriteFile(folder_ + "no-such-folder/a", kContent));
  EXPECT_FALSE(WriteFileAtomic(folder_ + "no-such-folder/a", kContent));
  // None of the failed writes and copies may leave a file, not even a temporary one.
  EXPECT_TRUE(Entries().empty());
}

TEST_F(FileTest, FolderIsNotReadAsAFile) {
  EXPECT_TRUE(PathExists(folder_));
  EXPECT_FALSE(ReadFile(folder_).has_value());
}

TEST_F(FileTest, RemoveFile) {
  const Text path = folder_ + "gone";
  ASSERT_TRUE(WriteFile(path, kContent));
  EXPECT_TRUE(RemoveFile(path));
  EXPECT_FALSE(PathExists(path));
  EXPECT_FALSE(RemoveFile(path));
}

TEST_F(FileTest, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
  const Text path = folder_ + "settings.ini";
  ASSERT_TRUE(WriteFile(path, Bytes(5000, 1)));
  ASSERT_TRUE(WriteFileAtomic(path, kContent, 0600, true));
  EXPECT_EQ(ReadFile(path), std::optional<Bytes>(kContent));
  struct stat st {};
  ASSERT_EQ(::stat((root_ / "settings.ini").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions, which must be the 0600 passed
  // above.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"settings.ini"});
}

TEST_F(FileTest, AtomicWriteKeepsOldFileInUnwritableFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into any folder";
  const Text path = folder_ + "settings.ini";
  ASSERT_TRUE(WriteFile(path, kContent));
  // Without write permission no temporary file can be created beside the target, so the call must
  // fail with the old content untouched.
  fs::permissions(root_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(WriteFileAtomic(path, Bytes{9, 9, 9}));
  fs::permissions(root_, fs::perms::owner_all);
  EXPECT_EQ(ReadFile(path), std::optional<Bytes>(kContent));
  EXPECT_EQ(Entries(), std::vector<std::string>{"settings.ini"});
}

// The rename step failing (the target is a folder) must not leave the temporary file
// behind nor touch the target.
TEST_F(FileTest, AtomicWriteFailingRenameCleansUp) {
  fs::create_directory(root_ / "target");
  // A file inside makes the target a folder with content, and shows afterwards that it was left
  // alone.
  ASSERT_TRUE(WriteFile(folder_ + "target/inner", kContent));
  EXPECT_FALSE(WriteFileAtomic(folder_ + "target", Bytes{9}));
  EXPECT_EQ(ReadFile(folder_ + "target/inner"), std::optional<Bytes>(kContent));
  EXPECT_EQ(Entries(), std::vector<std::string>{"target"});
}

TEST_F(FileTest, CopyFileReplacesTarget) {
  const Text from = folder_ + "源.jpg";
  const Text to = folder_ + "目标.jpg";
  ASSERT_TRUE(WriteFile(from, kContent));
  // Longer than the seven bytes copied over it, so any remainder would show in the comparison.
  ASSERT_TRUE(WriteFile(to, Bytes(100, 3)));
  ASSERT_TRUE(CopyFile(from, to));
  EXPECT_EQ(ReadFile(to), std::optional<Bytes>(kContent));
  EXPECT_EQ(ReadFile(from), std::optional<Bytes>(kContent));
}

TEST_F(FileTest, CopyFromMissingKeepsTarget) {
  const Text to = folder_ + "target";
  ASSERT_TRUE(WriteFile(to, kContent));
  // A copy that emptied its target before finding the source missing would fail the next check.
  EXPECT_FALSE(CopyFile(folder_ + "missing", to));
  EXPECT_EQ(ReadFile(to), std::optional<Bytes>(kContent));
}

}  // namespace
}  // namespace bj
