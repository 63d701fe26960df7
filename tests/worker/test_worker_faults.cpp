// The real worker on sources and save folders that would lose or damage a photograph,
// or leave it waiting forever: each fails with its own reason and writes nothing.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/worker/worker_harness.h"

namespace {

using namespace worker_harness;
using bj::worker::JobParameters;

// Far beyond what any of these jobs takes; only a worker that waits for something that
// never comes gets there.
constexpr std::chrono::seconds kCeiling{60};

// Runs the worker with the job, ending it when it is still running at the ceiling;
// false then, with the failure named.
bool RunWithin(bj::ChildProcess child, const std::string& what) {
  EXPECT_TRUE(child.started());
  if (child.Wait(std::chrono::duration_cast<std::chrono::milliseconds>(kCeiling))) return true;
  child.Kill(SIGKILL);
  child.Wait();
  ADD_FAILURE() << "the worker was still running after " << kCeiling.count() << " s on " << what;
  return false;
}

// A small file system of the test's own, mounted over `folder` for as long as it lives;
// not mounted when this process may not mount one.
class ScopedTmpfs {
 public:
  ScopedTmpfs(const std::string& folder, const char* options, unsigned long flags)
      : folder_(folder) {
    std::filesystem::create_directories(folder);
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", flags, options) == 0;
  }
  ScopedTmpfs(const ScopedTmpfs&) = delete;
  ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;
  ~ScopedTmpfs() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

// Fills the file system that holds `folder` to the last byte.
void Fill(const std::string& folder) {
  std::ofstream filler(folder + "filler", std::ios::binary);
  const std::vector<char> block(4096, 'f');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
  }
}

class WorkerFaults : public WorkerTest {
 protected:
  // A picture whose JPEG is tens of kilobytes, at quality 60 and 800 pixels wide.
  void WritePhotoSource() { WriteBytes(in_ + "photo.png", Picture(Kind::kPng, 1600, 1200)); }
};

// --- Damaged sources ----------------------------------------------------------------

struct DamagedCase {
  const char* name;
  const char* fileName;
  std::vector<std::uint8_t> (*make)();
  bool resize;
};

void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::uint8_t> TruncatedJpeg() {
  const auto& whole = Picture(Kind::kJpeg, 1600, 1200);
  return std::vector<std::uint8_t>(whole.begin(),
                                   whole.begin() + static_cast<long>(whole.size() * 6 / 10));
}

std::vector<std::uint8_t> PngWithBrokenCrc() {
  auto png = Picture(Kind::kPng, 1600, 1200);
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::size_t length = static_cast<std::size_t>(png[at] << 24 | png[at + 1] << 16 |
                                                        png[at + 2] << 8 | png[at + 3]);
    if (std::memcmp(png.data() + at + 4, "IDAT", 4) == 0) {
      png[at + 8 + length] ^= 0x01;  // the first IDAT's checksum
      break;
    }
    at += 12 + length;
  }
  return png;
}

class WorkerDamaged : public WorkerFaults, public testing::WithParamInterface<DamagedCase> {};

// A photograph cut short or with a broken checksum is reported damaged; the target, an
// earlier good conversion of it, is not replaced by a picture with a grey lower part.
TEST_P(WorkerDamaged, FailsAsDamagedAndLeavesTheTarget) {
  const std::string name = GetParam().fileName;
  WriteBytes(in_ + name, GetParam().make());
  const std::vector<std::uint8_t> earlier = Picture(Kind::kJpeg, 80, 60);
  WriteBytes(out_ + "photo.jpg", earlier);
  JobParameters job = Job(in_ + name);
  job.resize = GetParam().resize;
  ASSERT_TRUE(RunWithin(Start(job), name));
  EXPECT_EQ(Box(), FailureLine(7, "文件已损坏"));
  EXPECT_EQ(ReadBytes(out_ + "photo.jpg"), earlier);
  EXPECT_EQ(Listing(out_), std::vector<std::string>{"photo.jpg"});
}

INSTANTIATE_TEST_SUITE_P(
    Sources, WorkerDamaged,
    testing::Values(DamagedCase{"TruncatedJpeg", "photo.jpg", TruncatedJpeg, false},
                    DamagedCase{"TruncatedJpegResized", "photo.jpg", TruncatedJpeg, true},
                    DamagedCase{"PngWithBrokenCrc", "photo.png", PngWithBrokenCrc, false},
                    DamagedCase{"PngWithBrokenCrcResized", "photo.png", PngWithBrokenCrc, true}),
    [](const testing::TestParamInfo<DamagedCase>& param) { return param.param.name; });

// --- Sources that are no regular file, or cannot be read ------------------------------

struct OddSourceCase {
  const char* name;
  // Makes x.jpg in the folder.
  bool (*make)(const std::string& folder);
  const char* reason;
};

void PrintTo(const OddSourceCase& c, std::ostream* out) { *out << c.name; }

class WorkerOddSources : public WorkerFaults, public testing::WithParamInterface<OddSourceCase> {};

TEST_P(WorkerOddSources, FailAtOnceWithTheirReason) {
  ASSERT_TRUE(GetParam().make(in_));
  JobParameters job = Job(in_ + "x.jpg");
  for (const bool resize : {false, true}) {
    job.resize = resize;
    ASSERT_TRUE(RunWithin(Start(job), std::string(GetParam().name) + " x.jpg"));
  }
  EXPECT_EQ(Box(), FailureLine(7, GetParam().reason) + FailureLine(7, GetParam().reason));
  EXPECT_TRUE(Listing(out_).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Sources, WorkerOddSources,
    testing::Values(
        // A pipe has no writer: reading it would wait forever.
        OddSourceCase{"Pipe",
                      [](const std::string& folder) {
                        return ::mkfifo((folder + "x.jpg").c_str(), 0600) == 0;
                      },
                      "该文件格式不被支持"},
        OddSourceCase{"Folder",
                      [](const std::string& folder) {
                        return ::mkdir((folder + "x.jpg").c_str(), 0700) == 0;
                      },
                      "该文件格式不被支持"},
        // Two links that lead to each other: the name is listed, no file opens through it.
        OddSourceCase{"LoopOfLinks",
                      [](const std::string& folder) {
                        return ::symlink((folder + "y.jpg").c_str(), (folder + "x.jpg").c_str()) ==
                                   0 &&
                               ::symlink((folder + "x.jpg").c_str(), (folder + "y.jpg").c_str()) ==
                                   0;
                      },
                      "无法读取文件"}),
    [](const testing::TestParamInfo<OddSourceCase>& param) { return param.param.name; });

TEST_F(WorkerFaults, ASourceWithoutReadPermissionIsUnreadable) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads any file";
  WritePhotoSource();
  ASSERT_EQ(::chmod((in_ + "photo.png").c_str(), 0), 0);
  ASSERT_TRUE(RunWithin(Start(Job(in_ + "photo.png")), "an unreadable source"));
  EXPECT_EQ(Box(), FailureLine(7, "无法读取文件"));
}

// --- Save folders that cannot take the output -----------------------------------------

TEST_F(WorkerFaults, ATargetNameTakenByAFolderCannotBeWritten) {
  WritePhotoSource();
  std::filesystem::create_directory(out_ + "photo.jpg");
  ASSERT_TRUE(RunWithin(Start(Job(in_ + "photo.png")), "a folder in the target's place"));
  EXPECT_EQ(Box(), FailureLine(7, "无法写入保存目录"));
  EXPECT_EQ(Listing(out_), std::vector<std::string>{"photo.jpg"});
  EXPECT_TRUE(std::filesystem::is_directory(out_ + "photo.jpg"));
}

TEST_F(WorkerFaults, AReadOnlySaveFolderCannotBeWritten) {
  const std::string folder = env_.base() + "/readonly/";
  const ScopedTmpfs readOnly(folder, "size=64k", MS_RDONLY);
  if (!readOnly.mounted()) {
    if (::geteuid() == 0) {
      GTEST_SKIP() << "no read-only mount allowed here, and the superuser writes into any "
                      "folder whatever its permissions";
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
  }
  WritePhotoSource();
  JobParameters job = Job(in_ + "photo.png");
  job.saveFolder = folder;
  ASSERT_TRUE(RunWithin(Start(job), "a read-only save folder"));
  EXPECT_EQ(Box(), FailureLine(7, "无法写入保存目录"));
  EXPECT_TRUE(Listing(folder).empty());
}

TEST_F(WorkerFaults, AFullDiskIsReportedAndLeavesNothing) {
  const std::string folder = env_.base() + "/full/";
  const ScopedTmpfs small(folder, "size=64k", 0);
  if (!small.mounted()) GTEST_SKIP() << "no mount allowed here; the file-size limit case stands in";
  Fill(folder);
  WritePhotoSource();
  JobParameters job = Job(in_ + "photo.png");
  job.saveFolder = folder;
  for (const bool resize : {false, true}) {
    job.resize = resize;
    ASSERT_TRUE(RunWithin(Start(job), "a full disk"));
  }
  EXPECT_EQ(Box(), FailureLine(7, "磁盘空间不足") + FailureLine(7, "磁盘空间不足"));
  EXPECT_EQ(Listing(folder), std::vector<std::string>{"filler"});
}

// A file larger than the worker may write fails its write (EFBIG) instead of ending the
// worker without a result.
TEST_F(WorkerFaults, AFileTooLargeForItsLimitIsReportedAsNoSpace) {
  WritePhotoSource();
  const auto job = bj::worker::EncodeJob(Job(in_ + "photo.png"));
  ASSERT_TRUE(job);
  const std::vector<bj::Text> arguments{"--fsize=1024", "--", kWorker, *job};
  ASSERT_TRUE(
      RunWithin(bj::ChildProcess::Spawn("/usr/bin/prlimit", arguments), "a file-size limit"));
  EXPECT_EQ(Box(), FailureLine(7, "磁盘空间不足"));
  EXPECT_TRUE(Listing(out_).empty());
}

}  // namespace
