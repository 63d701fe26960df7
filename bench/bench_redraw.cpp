// What a resizing job costs before its conversion: PictureHeight, PictureWidth and
// RedrawPicture to 800 x 600, in that order on one path as the worker calls them. Two
// camera-sized (4000 x 3000) photographs made from a real one, baseline and progressive,
// each measured in one run against
//   - one full DecodeJpeg of the same bytes (baseline: the job must cost less), and
//   - the RedrawPicture alone (progressive: the size queries must add at most 5 %; a
//     progressive file cannot be decoded in part, so a size query that decoded would
//     double the job).
// CPU time of this thread, medians, in turns. Every round starts with a file the loader
// has not seen (a new modification time), as a new worker process would.
// usage: bench_redraw [photo.jpg] [rounds]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/camera_photo.h"
#include "imaging/draw/picture.h"
#include "imaging/draw/redraw.h"
#include "imaging/draw/surface.h"
#include "imaging/jpeg/jpeg_reader.h"
#include "platform/file.h"

namespace {

using bj::Bytes;
using namespace bj::imaging;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr const char* kDefaultPhoto = "/usr/share/backgrounds/mate/nature/Wood.jpg";
constexpr double kQueriesOverRedraw = 1.05;

// CPU time of this thread: the machine may be shared, and waiting for a core is no cost
// of the code measured.
double Now() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Costs {
  std::vector<double> decode, redraw, sizes, job;
};

// A file the loader has not seen: a new modification time.
void Touch(const std::string& path) {
  static long second = 1'000'000;
  const timespec times[2] = {{0, UTIME_OMIT}, {++second, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

bool Measure(const std::string& path, int rounds, Costs& costs) {
  const Bytes bytes = *bj::ReadFile(path);
  for (int round = 0; round < rounds; ++round) {
    double start = Now();
    const auto full = DecodeJpeg(bytes);
    costs.decode.push_back(Now() - start);
    if (!full || full->width != kWidth) return false;

    const auto redrawAlone = [&] {
      Touch(path);
      Surface surface;
      const double begin = Now();
      const Bytes bmp = RedrawPicture(surface, path, 600, 800);
      costs.redraw.push_back(Now() - begin);
      return bmp.size() == 54 + 2400 * 600;
    };
    const auto job = [&] {
      Touch(path);
      Surface surface;
      const double begin = Now();
      const int height = PictureHeight(path);
      const int width = PictureWidth(path);
      const double afterSizes = Now();
      const Bytes bmp = RedrawPicture(surface, path, 600, 800);
      costs.job.push_back(Now() - begin);
      costs.sizes.push_back(afterSizes - begin);
      return height == kHeight && width == kWidth && bmp.size() == 54 + 2400 * 600;
    };
    const bool ok = round % 2 == 0 ? redrawAlone() && job() : job() && redrawAlone();
    if (!ok) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string photo = argc > 1 ? argv[1] : kDefaultPhoto;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;

  std::string folderTemplate =
      (std::filesystem::temp_directory_path() / "bench_redraw-XXXXXX").string();
  const char* folder = mkdtemp(folderTemplate.data());
  if (folder == nullptr) return 1;
  const auto rgb = bench::CameraPixels(photo, kWidth, kHeight, 3);
  bool pass = rgb.has_value();
  for (const bool progressive : {false, true}) {
    if (!pass) break;
    const std::string path =
        std::string(folder) + (progressive ? "/progressive.jpg" : "/photo.jpg");
    Costs costs;
    if (!bj::WriteFile(path, bench::CameraJpeg(*rgb, 92, progressive)) ||
        !Measure(path, rounds, costs)) {
      pass = false;
      break;
    }
    const double overDecode = Median(costs.job) / Median(costs.decode);
    const double overRedraw = Median(costs.job) / Median(costs.redraw);
    std::printf("%s JPEG, %d x %d (%ju bytes) made from %s\n",
                progressive ? "progressive" : "baseline", kWidth, kHeight,
                static_cast<std::uintmax_t>(std::filesystem::file_size(path)), photo.c_str());
    std::printf("  full DecodeJpeg:                          median CPU %.1f ms\n",
                Median(costs.decode) * 1e3);
    std::printf("  RedrawPicture(path, 600, 800) alone:      median CPU %.1f ms\n",
                Median(costs.redraw) * 1e3);
    std::printf("  PictureHeight + PictureWidth:             median CPU %.2f ms\n",
                Median(costs.sizes) * 1e3);
    std::printf("  ... + RedrawPicture(path, 600, 800):      median CPU %.1f ms\n",
                Median(costs.job) * 1e3);
    if (progressive) {
      const bool met = overRedraw <= kQueriesOverRedraw;
      std::printf("  ratio (size queries + redraw) / redraw:   %.3f  (target <= %.2f): %s\n",
                  overRedraw, kQueriesOverRedraw, met ? "PASS" : "FAIL");
      pass = pass && met;
    } else {
      const bool met = overDecode < 1.0;
      std::printf("  ratio (size queries + redraw) / decode:   %.3f  (target < 1): %s\n",
                  overDecode, met ? "PASS" : "FAIL");
      std::printf("  ratio (size queries + redraw) / redraw:   %.3f\n", overRedraw);
      pass = pass && met;
    }
  }
  std::filesystem::remove_all(folder);
  if (!rgb) std::fprintf(stderr, "cannot read %s as a colour JPEG\n", photo.c_str());
  return pass ? 0 : 2;
}
