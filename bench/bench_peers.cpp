// The worker against libjpeg-turbo's and netpbm's programs on a folder of camera-sized
// photographs, two files at a time, as a batch runs them:
//   re-encode at quality 60:   Vashtorin            vs  djpeg | cjpeg -quality 60 -optimize
//   resize to 800 wide, q 60:  Vashtorin (resize)   vs  djpeg -scale n/8 | pamscale -width 800
//                                                       | cjpeg -quality 60 -optimize
// (a PNG goes through pngtopnm in place of djpeg). Each side is `xargs -P 2` over the
// folder; the sides take turns, round after round, and each round gives a ratio of wall
// times. The folder: every photograph of mate-backgrounds' nature folder cut and enlarged
// to 4000 x 3000 with a camera's grain, saved at quality 92, two of them progressive,
// and two of them as PNGs besides.
// The worker runs with the environment the main program gives its workers.
// usage: bench_peers <photo folder> <worker> [rounds]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/camera_photo.h"
#include "imaging/jpeg/jpeg_reader.h"
#include "imaging/jpeg/jpeg_scale.h"
#include "platform/file.h"
#include "platform/process.h"
#include "worker/job_protocol.h"
#include "worker/job_rules.h"
#include "worker/worker_environment.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kMaxWidth = 800;
constexpr int kGrain = 6;
constexpr double kReencodeTarget = 0.60;
constexpr double kResizeTarget = 0.55;

struct Source {
  std::string path;
  bool png;
};

std::vector<Source> Prepare(const std::string& photos, const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(photos)) {
    if (entry.path().extension() == ".jpg") names.push_back(entry.path().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<Source> sources;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto rgb = bench::CameraPixels(names[i], kWidth, kHeight, kGrain);
    if (!rgb) continue;
    const std::string stem = folder + "/" + fs::path(names[i]).stem().string();
    const bool progressive = i == 1 || i == 6;
    if (bj::WriteFile(stem + ".jpg", bench::CameraJpeg(*rgb, 92, progressive))) {
      sources.push_back({stem + ".jpg", false});
    }
    // Under a name of its own: a.jpg and a.png would both become a.jpg.
    if ((i == 3 || i == 8) && bj::WriteFile(stem + "-png.png", bench::CameraPng(*rgb))) {
      sources.push_back({stem + "-png.png", true});
    }
  }
  return sources;
}

// One side of a comparison: a shell command, run to its end; its wall time in seconds,
// or a negative number when it failed.
double TimeCommand(const std::string& command, std::span<const std::string> environment = {}) {
  const auto start = std::chrono::steady_clock::now();
  bj::ChildProcess child =
      bj::ChildProcess::Spawn("/bin/sh", std::vector<bj::Text>{"-c", command}, environment);
  if (!child.started() || child.Wait() != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The worker's jobs, one a line, for xargs.
std::string WriteJobs(const std::vector<Source>& sources, const std::string& out, bool resize,
                      const std::string& file) {
  std::ofstream jobs(file);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    bj::worker::JobParameters job;
    job.row = static_cast<int>(i) + 1;
    job.resize = resize;
    job.keepAspect = true;
    job.quality = 60;
    job.maxWidth = kMaxWidth;
    job.maxHeight = 600;
    job.saveFolder = out + "/";
    job.resultBox = 4242;
    job.sourcePath = sources[i].path;
    job.resultLock = 4243;
    jobs << bj::worker::EncodeJob(job).value_or("") << "\n";
  }
  return file;
}

// The peers' pipelines, one a line, for xargs to hand to sh -c.
std::string WritePipelines(const std::vector<Source>& sources, const std::string& out, bool resize,
                           const std::string& file) {
  std::ofstream lines(file);
  for (const Source& source : sources) {
    std::string decode = (source.png ? "pngtopnm " : "djpeg ") + Quoted(source.path);
    if (resize && !source.png) {
      // The same DCT scale as the worker's redraw: the smallest that still covers it.
      const auto bytes = bj::ReadFile(source.path);
      const auto size = bytes ? bj::imaging::ReadJpegSize(*bytes) : std::nullopt;
      if (!size) continue;
      const int height = bj::worker::KeepAspectHeight(size->height, size->width, kMaxWidth);
      decode = "djpeg -scale " +
               std::to_string(
                   bj::imaging::JpegScaleNumerator(size->width, size->height, kMaxWidth, height)) +
               "/8 " + Quoted(source.path);
    }
    const std::string scale = resize ? " | pamscale -width " + std::to_string(kMaxWidth) : "";
    lines << decode << scale << " | cjpeg -quality 60 -optimize > "
          << Quoted(out + "/" + fs::path(source.path).stem().string() + ".jpg") << "\n";
  }
  return file;
}

std::size_t CountJpegs(const std::string& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const auto bytes = bj::ReadFile(entry.path().string());
    if (bytes && bytes->size() > 2 && (*bytes)[0] == 0xFF && (*bytes)[1] == 0xD8) ++count;
  }
  return count;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Comparison {
  const char* name;
  std::string ours;
  std::string theirs;
  double target;
  std::vector<double> oursTimes, theirsTimes, ratios;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_peers <photo folder> <worker> [rounds]\n");
    return 1;
  }
  const std::string worker = argv[2];
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  std::string base = (fs::temp_directory_path() / "bj-peers-XXXXXX").string();
  if (::mkdtemp(base.data()) == nullptr) return 1;
  // The workers' lines go nowhere: no main program listens in this runtime folder.
  ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
  for (const char* folder : {"/in", "/ours", "/theirs"}) fs::create_directory(base + folder);

  const std::vector<Source> sources = Prepare(argv[1], base + "/in");
  std::uintmax_t bytes = 0;
  for (const Source& source : sources) bytes += fs::file_size(source.path);
  std::printf("%zu photographs of %d x %d (%.1f MB in all; progressive and PNG among them)\n",
              sources.size(), kWidth, kHeight, bytes / 1e6);
  std::fflush(stdout);
  if (sources.size() < 4) return 1;

  const std::vector<std::string> environment =
      bj::worker::WorkerEnvironment(std::getenv("GLIBC_TUNABLES"));
  const auto xargsWorker = [&](const std::string& jobs) {
    return "xargs -P 2 -n 1 " + Quoted(worker) + " < " + Quoted(jobs);
  };
  const auto xargsPipelines = [](const std::string& lines) {
    return "xargs -P 2 -d '\\n' -n 1 sh -c < " + Quoted(lines);
  };
  std::vector<Comparison> comparisons{
      {"re-encode, quality 60",
       xargsWorker(WriteJobs(sources, base + "/ours", false, base + "/jobs-reencode")),
       xargsPipelines(WritePipelines(sources, base + "/theirs", false, base + "/pipes-reencode")),
       kReencodeTarget,
       {},
       {},
       {}},
      {"resize to 800 wide, quality 60",
       xargsWorker(WriteJobs(sources, base + "/ours", true, base + "/jobs-resize")),
       xargsPipelines(WritePipelines(sources, base + "/theirs", true, base + "/pipes-resize")),
       kResizeTarget,
       {},
       {},
       {}}};

  bool ran = true;
  for (int round = -1; round < rounds && ran; ++round) {  // round -1 warms the caches
    for (Comparison& c : comparisons) {
      // Take turns at going first, so neither side always finds the machine fresher.
      const bool oursFirst = round % 2 == 0;
      double ours = 0;
      double theirs = 0;
      if (oursFirst) ours = TimeCommand(c.ours, environment);
      theirs = TimeCommand(c.theirs);
      if (!oursFirst) ours = TimeCommand(c.ours, environment);
      ran = ours > 0 && theirs > 0 && CountJpegs(base + "/ours") == sources.size() &&
            CountJpegs(base + "/theirs") == sources.size();
      if (!ran) {
        std::fprintf(stderr, "%s: a side failed or left files out\n", c.name);
        break;
      }
      if (round < 0) continue;
      c.oursTimes.push_back(ours);
      c.theirsTimes.push_back(theirs);
      c.ratios.push_back(ours / theirs);
    }
  }
  fs::remove_all(base);
  if (!ran) return 1;

  bool pass = true;
  std::printf("two files at a time, %d rounds, medians of wall time\n", rounds);
  for (const Comparison& c : comparisons) {
    const double ratio = Median(c.ratios);
    pass = pass && ratio <= c.target;
    std::printf("  %-31s worker %.2f s   pipelines %.2f s   ratio %.3f (target <= %.2f) %s\n",
                c.name, Median(c.oursTimes), Median(c.theirsTimes), ratio, c.target,
                ratio <= c.target ? "PASS" : "FAIL");
  }
  return pass ? 0 : 2;
}
