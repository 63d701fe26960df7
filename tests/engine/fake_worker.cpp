// A stand-in for the worker program in the batch tests. It takes its job as the real
// worker does, but instead of converting the source file it follows the script that
// the file holds, one command a line:
//   log <path>      append "start <row> <processors>" to path now and "end <row>" at exit
//   sleep <ms>      wait
//   wait <path>     wait until path exists
//   say <message>   deliver the line row TAB message
//   raw <line>      deliver the line as it is
// Other lines (padding, comments) are skipped.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/file.h"
#include "platform/result_box_sender.h"
#include "platform/text.h"
#include "worker/job_protocol.h"

namespace {

void Log(const bj::Text& path, const bj::Text& entry) {
  if (path.empty()) return;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const bj::Text line = entry + "\n";
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

int ProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  return CPU_COUNT(&set);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const auto job = bj::worker::DecodeJob(argv[1]);
  if (!job) return 2;
  const auto bytes = bj::ReadFile(job->sourcePath);
  if (!bytes) return 3;
  const bj::Text script(bytes->begin(), bytes->end());
  const bj::Text row = bj::IntToText(job->row);
  bj::Text logPath;
  for (std::string_view line : bj::SplitText(script, "\n")) {
    const auto space = line.find(' ');
    const std::string_view command = line.substr(0, space);
    const std::string_view argument = space == std::string_view::npos ? "" : line.substr(space + 1);
    if (command == "log") {
      logPath = bj::Text(argument);
      Log(logPath, "start " + row + " " + bj::IntToText(ProcessorCount()));
    } else if (command == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(bj::TextToInt(argument)));
    } else if (command == "wait") {
      while (!bj::PathExists(argument)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } else if (command == "say") {
      bj::AppendResultLine(job->resultBox, job->resultLock, row + "\t" + bj::Text(argument));
    } else if (command == "raw") {
      bj::AppendResultLine(job->resultBox, job->resultLock, argument);
    }
  }
  Log(logPath, "end " + row);
  return 0;
}
