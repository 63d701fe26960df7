/*
 * Starts real programs through ChildProcess::Spawn and checks what the handle reports about them.
 * One group of tests follows a child from its start through polling, waiting and signals to its
 * reaping; another checks what the child receives: arguments, environment, signal mask and process
 * group. The last table covers spawns that never yield a child, whose failure is read from
 * status(). Most scripts go through Shell, which runs them with /bin/sh.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "tests/platform/scoped_runtime_dir.h"

namespace {

using bj::ChildProcess;
using bj::SpawnStatus;
using bj::Text;

ChildProcess Shell(const std::string& script, std::vector<Text> more = {}) {
  // After -c and the script, sh takes the next argument as $0. The filler "sh" fills that place,
  // so more[0] arrives as $1 and a loop over the positional parameters sees all of more.
  std::vector<Text> arguments{"-c", script, "sh"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return ChildProcess::Spawn("/bin/sh", arguments);
}

struct ExitCase {
  const char* name;
  const char* script;
  // A normal exit gives the exit code, 0 to 255; death by a signal gives 128 plus its number, so
  // SIGTERM (15) is expected as 143.
  int expected;
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class ProcessExit : public testing::TestWithParam<ExitCase> {};

TEST_P(ProcessExit, ReportsTheExitStatus) {
  ChildProcess child = Shell(GetParam().script);
  ASSERT_TRUE(child.started());
  EXPECT_GT(child.pid(), 0);
  EXPECT_EQ(child.Wait(std::chrono::minutes(1)), GetParam().expected);
  // Once reaped, the status stays and nothing more happens.
  EXPECT_EQ(child.TryWait(), GetParam().expected);
  EXPECT_EQ(child.Wait(), GetParam().expected);
  // A reaped pid may be reused by the system for an unrelated process, so a signal must no longer
  // be sent to it.
  EXPECT_FALSE(child.Kill(SIGKILL));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessExit,
    testing::Values(ExitCase{"Zero", "exit 0", 0}, ExitCase{"Seven", "exit 7", 7},
                    ExitCase{"MinusOne", "exit 255", 255},
                    ExitCase{"KilledBySignal", "kill -TERM $$", 128 + SIGTERM}),
    [](const testing::TestParamInfo<ExitCase>& param) { return param.param.name; });

TEST(Process, PassesEveryArgumentVerbatimWithoutAShell) {
  const ScopedRuntimeDir env;
  const std::string out = env.base() + "/args";
  // Each entry would change if a shell parsed it: the blank would split, the substitution would
  // create the file "pwned", the quotes and operators would be syntax, and the empty one would
  // vanish.
  const std::vector<Text> tricky{"a b", "$(touch " + env.base() + "/pwned)", "'\"*;|&", ""};
  ::setenv("OUT", out.c_str(), 1);
  // "for a" without a list walks the positional parameters, and each is printed in brackets so
  // that its edges show. The output path travels in OUT, which keeps it out of the arguments under
  // test.
  ChildProcess child = Shell("for a; do printf '[%s]' \"$a\"; done > \"$OUT\"", tricky);
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.Wait(), 0);
  ::unsetenv("OUT");
  std::stringstream got;
  got << std::ifstream(out).rdbuf();
  EXPECT_EQ(got.str(), "[a b][$(touch " + env.base() + "/pwned)]['\"*;|&][]");
  // A missing file shows that the substitution was passed on as text and not run.
  EXPECT_NE(::access((env.base() + "/pwned").c_str(), F_OK), 0);
}

TEST(Process, TheChildInheritsTheEnvironment) {
  ::setenv("BJ_PROCESS_TEST", "yes", 1);
  // The variable may be removed right after the spawn, because the child already has its own copy
  // of the environment.
  ChildProcess child = Shell("test \"$BJ_PROCESS_TEST\" = yes");
  ::unsetenv("BJ_PROCESS_TEST");
  EXPECT_EQ(child.Wait(), 0);
}

// Set for the child alone: an inherited value is replaced, a new name added, and the
// rest passes through.
TEST(Process, TheChildGetsTheEnvironmentChangesOnTop) {
  ::setenv("BJ_PROCESS_TEST", "inherited", 1);
  ::setenv("BJ_PROCESS_KEPT", "kept", 1);
  // The name ends at the first equals sign, so BJ_PROCESS_NEW gets the value "a=b".
  const std::string changes[] = {"BJ_PROCESS_TEST=changed", "BJ_PROCESS_NEW=a=b"};
  // The grep counts the entries for the replaced name: 2 would mean that the change was appended
  // beside the inherited value.
  ChildProcess child = ChildProcess::Spawn(
      "/bin/sh",
      std::vector<Text>{
          "-c",
          "test \"$BJ_PROCESS_TEST\" = changed && test \"$BJ_PROCESS_NEW\" = a=b && "
          "test \"$BJ_PROCESS_KEPT\" = kept && test $(env | grep -c ^BJ_PROCESS_TEST=) = 1"},
      changes);
  ::unsetenv("BJ_PROCESS_TEST");
  ::unsetenv("BJ_PROCESS_KEPT");
  EXPECT_EQ(child.Wait(), 0);
  // The changes must not leak into this process's own environment.
  EXPECT_EQ(::getenv("BJ_PROCESS_NEW"), nullptr);
}

TEST(Process, ARunningChildCanBeWatchedWithALimitAndKilled) {
  ChildProcess child = ChildProcess::Spawn("/bin/sleep", std::vector<Text>{"60"});
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.TryWait(), std::nullopt);
  // Running out of time gives nullopt and leaves the child running, so it can still be killed and
  // waited for below.
  EXPECT_EQ(child.Wait(std::chrono::milliseconds(20)), std::nullopt);
  EXPECT_TRUE(child.Kill(SIGKILL));
  EXPECT_EQ(child.Wait(std::chrono::minutes(1)), 128 + SIGKILL);
}

TEST(Process, TheChildStartsWithNoBlockedSignals) {
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  sigset_t before;
  // A signal mask survives both fork and exec. A child that kept this one would hold SIGTERM
  // pending and sleep its 60 seconds to the end, and Wait would give 0 instead of 143.
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &term, &before), 0);
  ChildProcess child = ChildProcess::Spawn("/bin/sleep", std::vector<Text>{"60"});
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ASSERT_TRUE(child.started());
  EXPECT_TRUE(child.Kill(SIGTERM));
  EXPECT_EQ(child.Wait(), 128 + SIGTERM);
}

// A Ctrl-C at the terminal is sent to the foreground process group: the child must be
// in a group of its own, so that only a signal to its own group or to itself reaches it.
TEST(Process, TheChildLeadsAProcessGroupOfItsOwn) {
  ChildProcess child = ChildProcess::Spawn("/bin/sleep", std::vector<Text>{"60"});
  ASSERT_TRUE(child.started());
  // A process leads its group when the group's number equals its own pid.
  EXPECT_EQ(::getpgid(child.pid()), child.pid());
  EXPECT_NE(::getpgid(child.pid()), ::getpgrp());
  EXPECT_TRUE(child.Kill(SIGKILL));
  EXPECT_EQ(child.Wait(), 128 + SIGKILL);
}

TEST(Process, NoChildIsLeftAZombie) {
  pid_t pid;
  {
    ChildProcess child = Shell("exit 0");
    ASSERT_TRUE(child.started());
    pid = child.pid();
    // Nobody waits for the child here, so the reaping is left to the end of the handles. The new
    // one is destroyed first, then the moved-from one.
    ChildProcess moved = std::move(child);
  }
  int status;
  // ECHILD means there is no such child left to collect; a zombie would have returned its pid
  // here.
  EXPECT_EQ(::waitpid(pid, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

struct SpawnFailureCase {
  const char* name;
  Text program;
  std::vector<Text> arguments;
  SpawnStatus expected;
};

void PrintTo(const SpawnFailureCase& c, std::ostream* out) { *out << c.name; }

class ProcessSpawnFailure : public testing::TestWithParam<SpawnFailureCase> {};

// The handle of a failed spawn can be used like any other. TryWait gives nullopt here just as for
// a running child, so only status() or started() tells the two apart, and Wait without a limit
// returns at once instead of blocking.
TEST_P(ProcessSpawnFailure, IsAValue) {
  ChildProcess child = ChildProcess::Spawn(GetParam().program, GetParam().arguments);
  EXPECT_EQ(child.status(), GetParam().expected);
  EXPECT_FALSE(child.started());
  EXPECT_EQ(child.TryWait(), std::nullopt);
  EXPECT_EQ(child.Wait(), std::nullopt);
  EXPECT_FALSE(child.Kill(SIGKILL));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessSpawnFailure,
    testing::Values(SpawnFailureCase{"Missing", "/nonexistent/program", {}, SpawnStatus::kFailed},
                    SpawnFailureCase{"NotExecutable", "/etc/passwd", {}, SpawnStatus::kFailed},
                    SpawnFailureCase{"Folder", "/tmp", {}, SpawnStatus::kFailed},
                    SpawnFailureCase{"EmptyPath", "", {}, SpawnStatus::kBadPath},
                    // A lone lead byte is no GB18030 text, so it has no file-system form.
                    SpawnFailureCase{"UnrepresentablePath", "/bin/\x81", {}, SpawnStatus::kBadPath},
                    SpawnFailureCase{
                        "UnrepresentableArgument", "/bin/true", {"\x81"}, SpawnStatus::kBadPath}),
    [](const testing::TestParamInfo<SpawnFailureCase>& param) { return param.param.name; });

}  // namespace
