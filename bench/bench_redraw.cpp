// What a resizing job costs before its conversion: PictureHeight, PictureWidth and
// RedrawPicture to 800 x 600, in that order on one path as the worker calls them,
// against one full DecodeJpeg of the same file's bytes, measured in turns in one run (CPU time,
// medians). The source is a camera-sized (4000 x 3000) photograph made from a real one: enlarged
// with the surface's own filter, with a little fine noise for a camera's texture.
// Every round starts with a file the loader has not seen (a new modification time),
// as a new worker process would.
// usage: bench_redraw [photo.jpg] [rounds]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "imaging/jpeg_reader.h"
#include "imaging/jpeg_writer.h"
#include "imaging/picture.h"
#include "imaging/redraw.h"
#include "imaging/surface.h"
#include "platform/file.h"

namespace {

using bj::Bytes;
using namespace bj::imaging;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr const char* kDefaultPhoto = "/usr/share/backgrounds/mate/nature/Wood.jpg";

// The surface's rows as RGB, with noise of up to 3 levels.
class NoisyRows final : public JpegRowSource {
 public:
  explicit NoisyRows(const Surface& surface)
      : surface_(surface), row_(static_cast<std::size_t>(surface.width()) * 3) {}

  const std::uint8_t* NextRow() override {
    const std::uint32_t* pixels =
        surface_.pixels() + static_cast<std::size_t>(y_++) * surface_.width();
    for (int x = 0; x < surface_.width(); ++x) {
      for (int c = 0; c < 3; ++c) {
        const int value = static_cast<int>((pixels[x] >> (16 - 8 * c)) & 0xFF) +
                          static_cast<int>(random_() % 7) - 3;
        row_[static_cast<std::size_t>(x * 3 + c)] =
            static_cast<std::uint8_t>(std::clamp(value, 0, 255));
      }
    }
    return row_.data();
  }

 private:
  const Surface& surface_;
  std::vector<std::uint8_t> row_;
  int y_ = 0;
  std::minstd_rand random_{2024};
};

bool MakeCameraPhoto(const std::string& photo, const std::string& out) {
  const auto bytes = bj::ReadFile(photo);
  if (!bytes) return false;
  auto decoded = DecodeJpeg(*bytes);
  if (!decoded) return false;
  const Picture picture{std::make_shared<const Raster>(std::move(*decoded))};
  Surface surface;
  if (!surface.SetSurfaceSize(kWidth, kHeight)) return false;
  surface.DrawPicture(&picture, 0, 0, kWidth, kHeight);
  NoisyRows rows(surface);
  Bytes jpeg;
  if (WriteJpeg(kWidth, kHeight, JpegSettings{false, 92, true, 0}, rows, jpeg) !=
      JpegWriteStatus::kWritten) {
    return false;
  }
  return bj::WriteFile(out, jpeg);
}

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

}  // namespace

int main(int argc, char** argv) {
  const std::string photo = argc > 1 ? argv[1] : kDefaultPhoto;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;

  std::string folderTemplate =
      (std::filesystem::temp_directory_path() / "bench_redraw-XXXXXX").string();
  const char* folder = mkdtemp(folderTemplate.data());
  if (folder == nullptr) return 1;
  const std::string path = std::string(folder) + "/photo.jpg";
  if (!MakeCameraPhoto(photo, path)) {
    std::fprintf(stderr, "cannot make the 4000 x 3000 photograph from %s\n", photo.c_str());
    std::filesystem::remove_all(folder);
    return 1;
  }
  const Bytes bytes = *bj::ReadFile(path);

  std::vector<double> decode;
  std::vector<double> job;
  std::vector<double> sizes;
  for (int round = 0; round < rounds; ++round) {
    double start = Now();
    const auto full = DecodeJpeg(bytes);
    decode.push_back(Now() - start);
    if (!full || full->width != kWidth) return 1;

    // A file the loader has not seen: a new modification time.
    const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000 + round, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    start = Now();
    const int height = PictureHeight(path);
    const int width = PictureWidth(path);
    const double afterSizes = Now();
    Surface surface;
    const Bytes bmp = RedrawPicture(surface, path, 600, 800);
    const double end = Now();
    job.push_back(end - start);
    sizes.push_back(afterSizes - start);
    if (height != kHeight || width != kWidth || bmp.size() != 54 + 2400 * 600) return 1;
  }
  std::filesystem::remove_all(folder);

  const double ratio = Median(job) / Median(decode);
  std::printf("source: %d x %d JPEG (%zu bytes) made from %s\n", kWidth, kHeight, bytes.size(),
              photo.c_str());
  std::printf("full DecodeJpeg (baseline):               median CPU %.1f ms\n",
              Median(decode) * 1e3);
  std::printf("PictureHeight + PictureWidth:             median CPU %.2f ms\n",
              Median(sizes) * 1e3);
  std::printf("... + RedrawPicture(path, 600, 800):      median CPU %.1f ms\n", Median(job) * 1e3);
  std::printf("ratio (size queries + redraw) / decode:   %.3f  (target < 1): %s\n", ratio,
              ratio < 1.0 ? "PASS" : "FAIL");
  return ratio < 1.0 ? 0 : 2;
}
