// The worker's fixed cost: Vashtorin converting a 64 x 64 PNG, started as the main
// program starts it and delivering its line to a listening result box, against
// libjpeg-turbo's cjpeg converting the same pixels (from PPM, which cjpeg reads), each
// a fresh process. Both run alternately in one run; the verdict is the ratio of their
// total times. Given the worker of an earlier build (kept aside before a change), it
// runs in turn with them on the same job, and its time is the second baseline: a change
// of the worker's build may cost at most 15% of its fixed cost.
//
// The libraries the program opens only when a file needs one (libtiff, giflib, ...)
// cost nothing to this PNG; what each costs the file that needs it is timed apart:
// bench_open_library opening it, against the same program opening nothing.
//
// usage: bench_worker [cjpeg path] [rounds] [earlier worker]
#include <png.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/result_box_listener.h"
#include "tests/platform/task_loop.h"
#include "worker/job_protocol.h"
#include "worker/worker_environment.h"

namespace {

constexpr int kSide = 64;
constexpr std::uint32_t kBox = 77;
constexpr std::int32_t kLock = 78;

std::vector<std::uint8_t> Pixels() {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      rgb.push_back(static_cast<std::uint8_t>(x * 4));
      rgb.push_back(static_cast<std::uint8_t>(y * 4));
      rgb.push_back(static_cast<std::uint8_t>((x ^ y) * 4));
    }
  }
  return rgb;
}

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgb) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kSide; ++y) png_write_row(png, rgb.data() + y * kSide * 3);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

bool WritePpm(const std::string& path, const std::vector<std::uint8_t>& rgb) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << kSide << " " << kSide << "\n255\n";
  out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return static_cast<bool>(out);
}

double ChildrenCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Times {
  double wall = 0;
  double cpu = 0;
};

// One program with its arguments, timed over every round.
struct TimedRun {
  std::string program;
  std::vector<bj::Text> arguments;
  std::vector<std::string> environment;
  Times total;
};

// One run of the program, wall-clock and processor time; false when it failed.
bool TimeRun(const std::string& program, const std::vector<bj::Text>& arguments, Times& total,
             const std::vector<std::string>& environment = {}) {
  const double cpuBefore = ChildrenCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  bj::ChildProcess child = bj::ChildProcess::Spawn(program, arguments, environment);
  if (!child.started() || child.Wait() != 0) return false;
  total.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  total.cpu += ChildrenCpuSeconds() - cpuBefore;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string cjpeg = argc > 1 ? argv[1] : "/usr/bin/cjpeg";
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 200;
  const std::string earlierWorker = argc > 3 ? argv[3] : "";

  std::string base = (std::filesystem::temp_directory_path() / "bj-bench-XXXXXX").string();
  if (::mkdtemp(base.data()) == nullptr) return 1;
  ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
  const auto rgb = Pixels();
  if (!WritePng(base + "/tiny.png", rgb) || !WritePpm(base + "/tiny.ppm", rgb)) return 1;

  TaskLoop loop;
  int delivered = 0;
  auto started =
      bj::ResultBoxListener::Listen(kBox, loop.poster(), [&](std::string_view) { ++delivered; });
  if (!started.listener) return 1;

  bj::worker::JobParameters job;
  job.row = 1;
  job.quality = 60;
  job.saveFolder = base + "/";
  job.resultBox = kBox;
  job.sourcePath = base + "/tiny.png";
  job.resultLock = kLock;
  const std::vector<bj::Text> workerArguments{bj::worker::EncodeJob(job).value_or("")};
  // The worker runs with what the main program adds to its environment.
  const std::vector<std::string> workerEnvironment =
      bj::worker::WorkerEnvironment(std::getenv("GLIBC_TUNABLES"));

  enum { kWorker, kCjpeg, kEarlierWorker, kOpenNothing };
  std::vector<TimedRun> runs{
      {BATCHJPEG_BINARY_DIR "/worker/Vashtorin", workerArguments, workerEnvironment, {}},
      {cjpeg,
       {"-quality", "60", "-optimize", "-outfile", base + "/cjpeg.jpg", base + "/tiny.ppm"},
       {},
       {}},
      {earlierWorker, workerArguments, workerEnvironment, {}},
      {BATCHJPEG_BINARY_DIR "/bench/bench_open_library", {}, {}, {}}};
  std::istringstream opened(BATCHJPEG_OPENED_LIBRARIES);
  for (std::string soname; opened >> soname;) {
    runs.push_back({BATCHJPEG_BINARY_DIR "/bench/bench_open_library", {soname}, {}, {}});
  }
  for (int i = 0; i < rounds; ++i) {
    // Take turns at going first so none always finds the caches warmer.
    for (std::size_t k = 0; k < runs.size(); ++k) {
      TimedRun& run = runs[(i + k) % runs.size()];
      if (run.program.empty()) continue;  // no earlier worker given
      if (!TimeRun(run.program, run.arguments, run.total, run.environment)) {
        std::fprintf(stderr, "a run of %s failed\n", run.program.c_str());
        return 1;
      }
    }
  }
  started.listener.reset();
  loop.Stop();
  std::filesystem::remove_all(base);

  const auto perRun = [&](const TimedRun& run) { return run.total.wall / rounds * 1000; };
  const auto cpuPerRun = [&](const TimedRun& run) { return run.total.cpu / rounds * 1000; };
  const TimedRun& worker = runs[kWorker];
  const TimedRun& cjpegRun = runs[kCjpeg];
  const int expectedLines = earlierWorker.empty() ? rounds : 2 * rounds;
  const double ratio = worker.total.wall / cjpegRun.total.wall;
  bool pass = ratio <= 2.0 && delivered == expectedLines;
  std::printf(
      "worker (64x64 PNG -> JPEG, lines delivered %d/%d): %.3f ms per run, %.3f ms processor\n",
      delivered, expectedLines, perRun(worker), cpuPerRun(worker));
  std::printf(
      "cjpeg  (same pixels from PPM):                    %.3f ms per run, %.3f ms processor\n",
      perRun(cjpegRun), cpuPerRun(cjpegRun));
  std::printf("processor-time ratio worker / cjpeg: %.2f\n",
              worker.total.cpu / cjpegRun.total.cpu);
  std::printf("ratio worker / cjpeg: %.2f (limit 2.00)\n", ratio);
  if (!earlierWorker.empty()) {
    const TimedRun& earlier = runs[kEarlierWorker];
    const double earlierRatio = worker.total.wall / earlier.total.wall;
    pass = pass && earlierRatio <= 1.15;
    std::printf(
        "earlier worker (same job):                        %.3f ms per run, %.3f ms processor\n",
        perRun(earlier), cpuPerRun(earlier));
    std::printf("processor-time ratio worker / earlier worker: %.2f\n",
                worker.total.cpu / earlier.total.cpu);
    std::printf("ratio worker / earlier worker: %.2f (limit 1.15)\n", earlierRatio);
  }
  // What opening a library adds to a file that needs it, beyond a program that opens
  // nothing, and that as a share of the worker's whole fixed cost.
  const TimedRun& nothing = runs[kOpenNothing];
  for (std::size_t k = kOpenNothing + 1; k < runs.size(); ++k) {
    const double added = perRun(runs[k]) - perRun(nothing);
    const double addedCpu = cpuPerRun(runs[k]) - cpuPerRun(nothing);
    std::printf("%-16s opened on first use: +%.3f ms (+%.3f ms processor), %.2f of the worker's "
                "fixed cost\n",
                runs[k].arguments[0].c_str(), added, addedCpu, added / perRun(worker));
  }
  std::printf("%s\n", pass ? "PASS" : "FAIL");
  return pass ? 0 : 2;
}
