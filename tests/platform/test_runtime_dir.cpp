/*
 * Checks where PrivateRuntimeDir puts the per-user folder and when it refuses one that already
 * exists. ScopedRuntimeDir points XDG_RUNTIME_DIR at a fresh base, and folder() names the place
 * expected below it. The table of refusals prepares that place in a wrong way before the call and
 * expects a particular status with an empty path.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "platform/runtime_dir.h"
#include "tests/platform/scoped_runtime_dir.h"

namespace {

using bj::PrivateRuntimeDir;
using bj::RuntimeDirStatus;

mode_t ModeOf(const std::string& path) {
  // lstat does not follow links, so a link in the folder's place would show up as a link and fail
  // the S_ISDIR check.
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0);
  return st.st_mode;
}

TEST(RuntimeDir, CreatesAPrivateFolderUnderXdgRuntimeDir) {
  const ScopedRuntimeDir env;
  const auto dir = PrivateRuntimeDir();
  ASSERT_EQ(dir.status, RuntimeDirStatus::kReady);
  EXPECT_EQ(dir.path, env.folder() + "/");
  const mode_t mode = ModeOf(env.folder());
  EXPECT_TRUE(S_ISDIR(mode));
  // The mask also covers the set-id and sticky bits, so the mode must be 0700 with none of them
  // set.
  EXPECT_EQ(mode & 07777, 0700u);
  // A second call takes the folder as it is.
  EXPECT_EQ(PrivateRuntimeDir().path, dir.path);
}

TEST(RuntimeDir, IgnoresARelativeOrEmptyXdgRuntimeDir) {
  const ScopedRuntimeDir env;
  const std::string fallback = "/tmp/batchjpeg-" + std::to_string(::geteuid()) + "/";
  for (const char* value : {"relative/run", ""}) {
    ::setenv("XDG_RUNTIME_DIR", value, 1);
    const auto dir = PrivateRuntimeDir();
    // The fallback lies in the real /tmp, outside the test's own folder, and what is already there
    // may get it refused. The path is therefore compared only when the folder is ready.
    if (dir.status == RuntimeDirStatus::kReady) {
      EXPECT_EQ(dir.path, fallback) << value;
    }
  }
  ::unsetenv("XDG_RUNTIME_DIR");
  const auto dir = PrivateRuntimeDir();
  if (dir.status == RuntimeDirStatus::kReady) {
    EXPECT_EQ(dir.path, fallback);
  }
}

struct RefusedCase {
  const char* name;
  // Runs after the environment is set up and before the call under test. It can spoil the folder
  // itself or, as "ParentMissing" does, point the variable somewhere else.
  std::function<void(const std::string& folder, const std::string& base)> prepare;
  RuntimeDirStatus expected;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RuntimeDirRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(RuntimeDirRefused, RefusesWithItsReason) {
  const ScopedRuntimeDir env;
  GetParam().prepare(env.folder(), env.base());
  const auto dir = PrivateRuntimeDir();
  EXPECT_EQ(dir.status, GetParam().expected);
  // With no path, a caller that overlooks the status has no refused folder to write into.
  EXPECT_TRUE(dir.path.empty());
}

void MakeFolder(const std::string& folder, mode_t mode) {
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  // mkdir's mode is cut by the umask: with 022, a request for 0777 would give 0755. chmod sets the
  // bits exactly.
  ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
}

// A link is refused whatever it leads to. A single bit for group or others is enough for
// kOpenToOthers: 0701 only lets others pass through. Mode 0500 is closed to others but denies the
// owner writing, so it counts as kUnavailable.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeDirRefused,
    testing::Values(
        RefusedCase{"LinkToAPrivateFolder",
                    [](const std::string& folder, const std::string& base) {
                      MakeFolder(base + "/elsewhere", 0700);
                      ASSERT_EQ(::symlink((base + "/elsewhere").c_str(), folder.c_str()), 0);
                    },
                    RuntimeDirStatus::kIsLink},
        RefusedCase{"DanglingLink",
                    [](const std::string& folder, const std::string& base) {
                      ASSERT_EQ(::symlink((base + "/nowhere").c_str(), folder.c_str()), 0);
                    },
                    RuntimeDirStatus::kIsLink},
        RefusedCase{
            "PlainFile",
            [](const std::string& folder, const std::string&) { std::ofstream(folder) << "x"; },
            RuntimeDirStatus::kNotFolder},
        RefusedCase{"GroupCanRead",
                    [](const std::string& folder, const std::string&) { MakeFolder(folder, 0750); },
                    RuntimeDirStatus::kOpenToOthers},
        RefusedCase{"OthersCanPass",
                    [](const std::string& folder, const std::string&) { MakeFolder(folder, 0701); },
                    RuntimeDirStatus::kOpenToOthers},
        RefusedCase{"OpenToAll",
                    [](const std::string& folder, const std::string&) { MakeFolder(folder, 0777); },
                    RuntimeDirStatus::kOpenToOthers},
        RefusedCase{"OwnerCannotWrite",
                    [](const std::string& folder, const std::string&) { MakeFolder(folder, 0500); },
                    RuntimeDirStatus::kUnavailable},
        RefusedCase{"ParentMissing",
                    [](const std::string&, const std::string& base) {
                      ::setenv("XDG_RUNTIME_DIR", (base + "/missing/deeper").c_str(), 1);
                    },
                    RuntimeDirStatus::kUnavailable}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return param.param.name; });

TEST(RuntimeDir, RefusesAFolderOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
  const ScopedRuntimeDir env;
  MakeFolder(env.folder(), 0700);
  // The mode stays 0700, which leaves the foreign owner as the only ground for refusal.
  ASSERT_EQ(::chown(env.folder().c_str(), 4242, 4242), 0);
  EXPECT_EQ(PrivateRuntimeDir().status, RuntimeDirStatus::kNotOwned);
}

}  // namespace
