/*
 * Checks that InputFile::Open sorts names by kind without reading, and that Read then delivers a
 * regular file piece by piece. Each row of a table builds one kind of thing at a path, from a
 * plain file to a loop of links, and states the status Open has to give. ReadFile is held to the
 * same refusal of pipes and devices.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/input_file.h"
#include "tests/platform/scratch_folder.h"

namespace bj {
namespace {

using Status = InputFile::Status;

class InputFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.made()); }
  std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }

  ScratchFolder folder_{"batchjpeg-input"};
};

struct StatusCase {
  const char* name;
  // Makes the thing at the path; false when this machine cannot have it.
  std::function<bool(const std::string& path)> make;
  Status expected;
};

void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

// Adds the parameter interface alone, because InputFileTest already derives from ::testing::Test
// and TestWithParam would bring in a second copy.
class InputFileStatus : public InputFileTest, public ::testing::WithParamInterface<StatusCase> {};

// Each kind of name is told apart before a byte is read; none of them blocks.
TEST_P(InputFileStatus, IsToldApartWithoutReading) {
  const std::string path = PathOf("x.jpg");
  ASSERT_TRUE(GetParam().make(path));
  const InputFile file = InputFile::Open(path);
  EXPECT_EQ(file.status(), GetParam().expected);
}

bool MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The zeroed address and the one byte held back keep the path terminated. The path has to fit in
  // sun_path, roughly a hundred bytes, for the socket to appear under the name the test opens.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);  // the name stays
  return bound;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, InputFileStatus,
    ::testing::Values(
        StatusCase{"RegularFile",
                   [](const std::string& p) {
                     return WriteFile(p, Bytes{1, 2});
                   },
                   Status::kOpen},
        StatusCase{"Missing", [](const std::string&) { return true; }, Status::kMissing},
        StatusCase{"LinkToNothing",
                   [](const std::string& p) { return ::symlink("nowhere", p.c_str()) == 0; },
                   Status::kMissing},
        StatusCase{"LinkToAFile",
                   [](const std::string& p) {
                     // The real file lies beside the link, under the same name plus .real, so
                     // kOpen shows that a link is judged by what it leads to.
                     return WriteFile(p + ".real", Bytes{1}) &&
                            ::symlink((p + ".real").c_str(), p.c_str()) == 0;
                   },
                   Status::kOpen},
        StatusCase{"Folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; },
                   Status::kNotRegular},
        // Opened for reading, a pipe without a writer would wait forever.
        StatusCase{"Pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
                   Status::kNotRegular},
        StatusCase{"Socket", MakeSocket, Status::kNotRegular},
        StatusCase{"Device",
                   [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; },
                   Status::kNotRegular},
        // It is there, but no file can ever be opened through it.
        StatusCase{"LoopOfLinks",
                   [](const std::string& p) {
                     // The first link points to a name that does not exist yet, which symlink
                     // allows; the second closes the circle. Following it fails with a different
                     // error from a missing name, hence kUnreadable and not kMissing.
                     return ::symlink((p + ".other").c_str(), p.c_str()) == 0 &&
                            ::symlink(p.c_str(), (p + ".other").c_str()) == 0;
                   },
                   Status::kUnreadable}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(InputFileTest, AFileWithoutReadPermissionIsUnreadable) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads any file";
  const std::string path = PathOf("locked.jpg");
  ASSERT_TRUE(WriteFile(path, Bytes{1, 2, 3}));
  // Permission is taken away after the content is written, so the file exists and just cannot be
  // opened.
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  EXPECT_EQ(InputFile::Open(path).status(), Status::kUnreadable);
}

TEST_F(InputFileTest, ReadsInFullPiecesToTheEnd) {
  Bytes content(10000);
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 7);
  const std::string path = PathOf("data.bin");
  ASSERT_TRUE(WriteFile(path, content));
  InputFile file = InputFile::Open(path);
  ASSERT_EQ(file.status(), Status::kOpen);
  EXPECT_EQ(file.size(), 10000);
  Bytes read;
  std::uint8_t piece[4096];
  std::vector<std::int64_t> counts;
  for (;;) {
    const std::int64_t count = file.Read(piece);
    // A negative count must stop the test before it serves as a length for the insert below.
    ASSERT_GE(count, 0);
    // Recorded before the loop ends, so the closing 0 is in the list too: 4096 + 4096 + 1808 =
    // 10000 bytes, then the end.
    counts.push_back(count);
    if (count == 0) break;
    read.insert(read.end(), piece, piece + count);
  }
  EXPECT_EQ(counts, (std::vector<std::int64_t>{4096, 4096, 1808, 0}));
  EXPECT_EQ(read, content);
}

TEST_F(InputFileTest, ReadFileRefusesWhatIsNoRegularFile) {
  const std::string pipe = PathOf("pipe.jpg");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Nothing writes to this pipe, so an ordinary blocking open for reading would hang the test.
  EXPECT_FALSE(ReadFile(pipe).has_value());
  // Read as a file, /dev/null would give zero bytes; the missing value keeps the refusal apart
  // from an empty file.
  EXPECT_FALSE(ReadFile("/dev/null").has_value());
}

}  // namespace
}  // namespace bj
