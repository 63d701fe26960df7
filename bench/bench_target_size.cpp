// The size limit on camera-sized photographs (every photograph of mate-backgrounds'
// nature folder cut and enlarged to 4000 x 3000 with a camera's grain, saved at quality
// 92), one file at a time:
//   the worker with a limit (decode once, predict, whole encodings) against the worker
//   converting the same photograph at the quality the search found; at 500 KB (a quality
//   search; target: at most 2.0x) and at 200 KB (where some photographs must be scaled
//   down; target: at most 3.0x for those);
//   the worker with a limit of 500 KB against jpegoptim --size=500k (its own search
//   over re-encodes) on copies of the same photographs: faster than it, and never over
//   the limit, where jpegoptim is counted when it is.
// Each side is timed by the processor time it takes (user and system, children
// included), which a machine busy with other work leaves as it is, unlike wall time.
// usage: bench_target_size <photo folder> <worker> [rounds]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "bench/camera_photo.h"
#include "imaging/convert/convert.h"
#include "imaging/convert/size_limit.h"
#include "platform/file.h"
#include "platform/process.h"
#include "worker/job_protocol.h"
#include "worker/worker_environment.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kGrain = 6;
// The highest quality the search may choose (-q).
constexpr std::int32_t kCeiling = 90;
constexpr double kSearchTarget = 2.0;
constexpr double kScaledTarget = 3.0;

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::vector<std::string> Prepare(const std::string& photos, const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(photos)) {
    if (entry.path().extension() == ".jpg") names.push_back(entry.path().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> sources;
  for (const std::string& name : names) {
    const auto rgb = bench::CameraPixels(name, kWidth, kHeight, kGrain);
    if (!rgb) continue;
    const std::string path = folder + "/" + fs::path(name).filename().string();
    if (bj::WriteFile(path, bench::CameraJpeg(*rgb, 92, false))) sources.push_back(path);
  }
  return sources;
}

// The processor time of the ended children so far.
double ChildrenSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A shell command run to its end: the processor time it and its children took, or a
// negative number when it failed.
double TimeCommand(const std::string& command, std::span<const std::string> environment = {}) {
  const double start = ChildrenSeconds();
  bj::ChildProcess child =
      bj::ChildProcess::Spawn("/bin/sh", std::vector<bj::Text>{"-c", command}, environment);
  if (!child.started() || child.Wait() != 0) return -1;
  return ChildrenSeconds() - start;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Files of the folder larger than the limit; -1 when one is not a JPEG.
int OverTheLimit(const std::string& folder, std::int64_t limit, std::size_t& count) {
  int over = 0;
  count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    ++count;
    if (static_cast<std::int64_t>(entry.file_size()) > limit) ++over;
  }
  return over;
}

// The worker's job for one photograph into the folder.
bj::Text JobFor(const std::string& source, const std::string& folder, std::int32_t quality,
                std::int32_t limit) {
  bj::worker::JobParameters job;
  job.row = 1;
  job.quality = quality;
  job.saveFolder = folder + "/";
  job.resultBox = 4242;
  job.sourcePath = source;
  job.resultLock = 4243;
  job.sizeLimit = limit;
  return bj::worker::EncodeJob(job).value_or("");
}

// One limit: per photograph, the worker with the limit against the worker at the quality
// the search found (found here beforehand, untimed), in rounds.
struct SearchFigures {
  std::vector<double> searchRatios;  // photographs the quality alone fitted
  std::vector<double> scaledRatios;  // photographs that were scaled down
  int over = 0;
};

SearchFigures CompareSearch(const std::vector<std::string>& sources, std::int32_t limit, int rounds,
                            const std::string& worker, const std::vector<std::string>& environment,
                            const std::string& out) {
  SearchFigures figures;
  for (const std::string& source : sources) {
    const auto found = bj::imaging::ConvertWithinLimit(source, kCeiling, limit, false);
    if (found.code != bj::imaging::kConvertOk) {
      std::fprintf(stderr, "%s: the search failed (%d)\n", source.c_str(), found.code);
      std::exit(1);
    }
    const std::string limited =
        Quoted(worker) + " " + Quoted(JobFor(source, out, kCeiling, limit));
    // The scaled picture is written at quality 30; its fixed conversion is the
    // photograph's own at that quality.
    const std::string fixed =
        Quoted(worker) + " " + Quoted(JobFor(source, out, found.quality, 0));
    const std::string output = out + "/" + fs::path(source).filename().string();
    std::vector<double> ratios;
    for (int round = -1; round < rounds; ++round) {  // round -1 warms the caches
      const double search = TimeCommand(limited, environment);
      const auto size = fs::exists(output) ? static_cast<std::int64_t>(fs::file_size(output)) : -1;
      if (size < 0 || size > limit) ++figures.over;
      const double plain = TimeCommand(fixed, environment);
      if (search < 0 || plain < 0) std::exit(1);
      if (round >= 0) ratios.push_back(search / plain);
    }
    (found.scaled ? figures.scaledRatios : figures.searchRatios).push_back(Median(ratios));
  }
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_target_size <photo folder> <worker> [rounds]\n");
    return 1;
  }
  const std::string worker = argv[2];
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  std::string base = (fs::temp_directory_path() / "bj-target-XXXXXX").string();
  if (::mkdtemp(base.data()) == nullptr) return 1;
  ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
  for (const char* folder : {"/in", "/ours", "/theirs"}) fs::create_directory(base + folder);
  const std::vector<std::string> sources = Prepare(argv[1], base + "/in");
  std::printf("%zu photographs of %d x %d, quality at most %d\n", sources.size(), kWidth,
              kHeight, kCeiling);
  std::fflush(stdout);
  if (sources.size() < 4) return 1;

  const std::vector<std::string> environment =
      bj::worker::WorkerEnvironment(std::getenv("GLIBC_TUNABLES"));
  bool pass = true;
  std::printf("search vs one conversion at the quality found, medians per photograph, %d rounds\n",
              rounds);
  for (const int kilobytes : {500, 200}) {
    const auto figures = CompareSearch(sources, kilobytes * 1024, rounds, worker, environment,
                                       base + "/ours");
    const double search = Median(figures.searchRatios);
    const double scaled = Median(figures.scaledRatios);
    const bool searchPass = figures.searchRatios.empty() || search <= kSearchTarget;
    const bool scaledPass = figures.scaledRatios.empty() || scaled <= kScaledTarget;
    pass = pass && searchPass && scaledPass && figures.over == 0;
    std::printf("  %3d KB: quality found for %zu, ratio %.2f (target <= %.1f) %s", kilobytes,
                figures.searchRatios.size(), search, kSearchTarget, searchPass ? "PASS" : "FAIL");
    if (!figures.scaledRatios.empty()) {
      std::printf("; scaled %zu, ratio %.2f (target <= %.1f) %s", figures.scaledRatios.size(),
                  scaled, kScaledTarget, scaledPass ? "PASS" : "FAIL");
    }
    std::printf("; over the limit %d\n", figures.over);
    std::fflush(stdout);
  }

  // The worker one file at a time against jpegoptim on copies, at 500 KB.
  const std::int64_t limit = 500 * 1024;
  std::ofstream jobs(base + "/jobs");
  for (const std::string& source : sources) {
    jobs << JobFor(source, base + "/ours", kCeiling, static_cast<std::int32_t>(limit)) << "\n";
  }
  jobs.close();
  fs::remove_all(base + "/ours");
  fs::create_directory(base + "/ours");
  const std::string ours = "xargs -n 1 " + Quoted(worker) + " < " + Quoted(base + "/jobs");
  const std::string theirs = "cp " + Quoted(base + "/in") + "/*.jpg " + Quoted(base + "/theirs") +
                             " && jpegoptim -q --size=500k " + Quoted(base + "/theirs") + "/*.jpg";
  std::vector<double> ratios, oursTimes, theirsTimes;
  int oursOver = 0;
  int theirsOver = 0;
  for (int round = -1; round < rounds; ++round) {
    const double a = TimeCommand(ours, environment);
    const double b = TimeCommand(theirs);
    if (a < 0 || b < 0) {
      std::fprintf(stderr, "the worker or jpegoptim failed\n");
      return 1;
    }
    std::size_t oursCount = 0;
    std::size_t theirsCount = 0;
    oursOver = OverTheLimit(base + "/ours", limit, oursCount);
    theirsOver = OverTheLimit(base + "/theirs", limit, theirsCount);
    if (oursCount != sources.size() || theirsCount != sources.size()) return 1;
    if (round < 0) continue;
    oursTimes.push_back(a);
    theirsTimes.push_back(b);
    ratios.push_back(a / b);
  }
  fs::remove_all(base);
  const double ratio = Median(ratios);
  pass = pass && ratio < 1.0 && oursOver == 0;
  std::printf("worker -S 500K vs jpegoptim --size=500k, one file at a time, %d rounds:\n"
              "  worker %.2f s   jpegoptim %.2f s   ratio %.2f (target < 1) %s; over the limit:"
              " worker %d, jpegoptim %d of %zu\n",
              rounds, Median(oursTimes), Median(theirsTimes), ratio, ratio < 1.0 ? "PASS" : "FAIL",
              oursOver, theirsOver, sources.size());
  return pass ? 0 : 2;
}
