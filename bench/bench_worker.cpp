// The worker's fixed cost: Vashtorin converting a 64 x 64 PNG, started as the main
// program starts it and delivering its line to a listening result box, against
// libjpeg-turbo's cjpeg converting the same pixels (from PPM, which cjpeg reads), each
// a fresh process. Both run alternately in one run; the verdict is the ratio of their
// total times.
//
// usage: bench_worker [cjpeg path] [rounds]
#include <png.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
  const std::string worker = BATCHJPEG_BINARY_DIR "/worker/Vashtorin";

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
  const std::vector<bj::Text> cjpegArguments{
      "-quality", "60", "-optimize", "-outfile", base + "/cjpeg.jpg", base + "/tiny.ppm"};

  // The worker runs with what the main program adds to its environment.
  const std::vector<std::string> workerEnvironment =
      bj::worker::WorkerEnvironment(std::getenv("GLIBC_TUNABLES"));
  Times workerTotal;
  Times cjpegTotal;
  for (int i = 0; i < rounds; ++i) {
    // Alternate which goes first so neither always finds the caches warmer.
    const bool workerFirst = i % 2 == 0;
    const bool ran = workerFirst
                         ? TimeRun(worker, workerArguments, workerTotal, workerEnvironment) &&
                               TimeRun(cjpeg, cjpegArguments, cjpegTotal)
                         : TimeRun(cjpeg, cjpegArguments, cjpegTotal) &&
                               TimeRun(worker, workerArguments, workerTotal, workerEnvironment);
    if (!ran) {
      std::fprintf(stderr, "a run failed (worker %s, cjpeg %s)\n", worker.c_str(), cjpeg.c_str());
      return 1;
    }
  }
  started.listener.reset();
  loop.Stop();
  std::filesystem::remove_all(base);

  const double ratio = workerTotal.wall / cjpegTotal.wall;
  const bool pass = ratio <= 2.0 && delivered == rounds;
  std::printf(
      "worker (64x64 PNG -> JPEG, line delivered %d/%d): %.3f ms per run, %.3f ms processor\n",
      delivered, rounds, workerTotal.wall / rounds * 1000, workerTotal.cpu / rounds * 1000);
  std::printf(
      "cjpeg  (same pixels from PPM):                    %.3f ms per run, %.3f ms processor\n",
      cjpegTotal.wall / rounds * 1000, cjpegTotal.cpu / rounds * 1000);
  std::printf("processor-time ratio worker / cjpeg: %.2f\n", workerTotal.cpu / cjpegTotal.cpu);
  std::printf("ratio worker / cjpeg: %.2f (limit 2.00) %s\n", ratio, pass ? "PASS" : "FAIL");
  return pass ? 0 : 2;
}
