// ConvertToJpeg on camera-sized photographs:
//   speed: quality 60 with optimised coding against libjpeg-turbo's own
//          `djpeg | cjpeg -quality 60 -optimize` on the same file, both started as
//          processes, taken in turns, medians of wall time and of CPU time;
//   memory: the peak resident size of a process converting one file, against the
//          size of the file's decoded RGB raster;
//   photo: what turning and colour conversion add for a phone photo, the photograph
//          with Exif Orientation 6 and an Adobe RGB profile against the same photograph
//          without either, each conversion a process of its own as in a batch (decode,
//          convert each row to sRGB, turn upright, encode at quality 60 optimised), taken
//          in turns, medians of CPU time; also each of the two alone.
// usage: bench_convert prepare <photo.jpg> <out.jpg> <width> <height>
//        bench_convert convert <source> <target>
//        bench_convert speed <source> <djpeg> <cjpeg> <rounds>
//        bench_convert memory <source>
//        bench_convert photo <source> <rounds>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "imaging/colour_transform.h"
#include "imaging/convert.h"
#include "imaging/exif_segment.h"
#include "imaging/jpeg_reader.h"
#include "imaging/jpeg_row_reader.h"
#include "imaging/jpeg_writer.h"
#include "imaging/orientation.h"
#include "imaging/photo_segments.h"
#include "platform/file.h"
#include "tests/imaging/photo_fixtures.h"

extern char** environ;

namespace {

using bj::Bytes;
using namespace bj::imaging;

// Bilinear enlargement with a little fine-grained noise, so the result has the texture
// of a camera picture rather than the smoothness of an enlarged one.
class EnlargedRows final : public JpegRowSource {
 public:
  EnlargedRows(const Raster& source, int width, int height)
      : source_(source),
        width_(width),
        height_(height),
        row_(static_cast<std::size_t>(width) * 3) {}

  const std::uint8_t* NextRow() override {
    const double sy = std::max(0.0, (y_ + 0.5) * source_.height / height_ - 0.5);
    const int y0 = std::min(static_cast<int>(sy), source_.height - 1);
    const int y1 = std::min(y0 + 1, source_.height - 1);
    const double fy = sy - y0;
    for (int x = 0; x < width_; ++x) {
      const double sx = std::max(0.0, (x + 0.5) * source_.width / width_ - 0.5);
      const int x0 = std::min(static_cast<int>(sx), source_.width - 1);
      const int x1 = std::min(x0 + 1, source_.width - 1);
      const double fx = sx - x0;
      const int noise = static_cast<int>(random_() % 17) - 8;
      for (int c = 0; c < 3; ++c) {
        const double v = (1 - fy) * ((1 - fx) * At(x0, y0, c) + fx * At(x1, y0, c)) +
                         fy * ((1 - fx) * At(x0, y1, c) + fx * At(x1, y1, c));
        row_[static_cast<std::size_t>(x * 3 + c)] =
            static_cast<std::uint8_t>(std::clamp(static_cast<int>(v + 0.5) + noise, 0, 255));
      }
    }
    ++y_;
    return row_.data();
  }

 private:
  double At(int x, int y, int c) const {
    return source_.pixels[(static_cast<std::size_t>(y) * source_.width + x) * 3 + c];
  }

  const Raster& source_;
  int width_;
  int height_;
  int y_ = 0;
  std::vector<std::uint8_t> row_;
  std::minstd_rand random_{12345};
};

int Prepare(const char* photo, const char* out, int width, int height) {
  const auto bytes = bj::ReadFile(photo);
  const auto source = bytes ? DecodeJpeg(*bytes) : std::nullopt;
  if (!source || source->channels != 3) {
    std::fprintf(stderr, "cannot read %s as a colour JPEG\n", photo);
    return 1;
  }
  EnlargedRows rows(*source, width, height);
  Bytes jpeg;
  const JpegSettings camera{false, 95, false, 0};
  if (WriteJpeg(width, height, camera, rows, jpeg) != JpegWriteStatus::kWritten ||
      !bj::WriteFile(out, jpeg)) {
    std::fprintf(stderr, "cannot write %s\n", out);
    return 1;
  }
  return 0;
}

struct Cost {
  double wall = 0;  // seconds
  double cpu = 0;   // user + system seconds of the process and its children
  long peakKb = 0;  // largest resident size of one process
};

double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

// Runs argv as a child process and reports what it cost; exits on failure.
Cost Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", args.back().c_str());
    std::exit(1);
  }
  Cost cost;
  cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // wait4 reports the child and the children it waited for (the shell's pipeline).
  cost.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  cost.peakKb = usage.ru_maxrss;
  return cost;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string SelfPath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

std::string TemporaryFolder() {
  char folder[] = "/tmp/bench-convert-XXXXXX";
  if (mkdtemp(folder) == nullptr) std::exit(1);
  return folder;
}

int Speed(const std::string& source, const std::string& djpeg, const std::string& cjpeg,
          int rounds) {
  const std::string folder = TemporaryFolder();
  const std::vector<std::string> ours{SelfPath(), "convert", source, folder + "/ours.jpg"};
  const std::vector<std::string> theirs{"/bin/sh",
                                        "-c",
                                        "\"$0\" \"$2\" | \"$1\" -quality 60 -optimize > \"$3\"",
                                        djpeg,
                                        cjpeg,
                                        source,
                                        folder + "/theirs.jpg"};
  Run(ours);  // warm the page cache for both
  Run(theirs);
  std::vector<double> oursWall, oursCpu, theirsWall, theirsCpu;
  for (int i = 0; i < rounds; ++i) {
    const Cost a = Run(ours);
    const Cost b = Run(theirs);
    oursWall.push_back(a.wall);
    oursCpu.push_back(a.cpu);
    theirsWall.push_back(b.wall);
    theirsCpu.push_back(b.cpu);
  }
  const long oursSize = bj::FileSize(folder + "/ours.jpg");
  const long theirsSize = bj::FileSize(folder + "/theirs.jpg");
  std::printf("convert quality 60 optimised, %d rounds, medians\n", rounds);
  std::printf("  ConvertToJpeg         wall %.3f s  cpu %.3f s  output %ld bytes\n",
              Median(oursWall), Median(oursCpu), oursSize);
  std::printf("  djpeg | cjpeg         wall %.3f s  cpu %.3f s  output %ld bytes\n",
              Median(theirsWall), Median(theirsCpu), theirsSize);
  const double cpuRatio = Median(oursCpu) / Median(theirsCpu);
  const double wallRatio = Median(oursWall) / Median(theirsWall);
  std::printf("  ratio cpu  %.3f (target <= 1.15)\n", cpuRatio);
  std::printf("  ratio wall %.3f (the pipeline decodes and encodes on two cores at once)\n",
              wallRatio);
  std::string command = "rm -rf '" + folder + "'";
  (void)std::system(command.c_str());
  return cpuRatio <= 1.15 ? 0 : 2;
}

int Memory(const std::string& source) {
  const auto bytes = bj::ReadFile(source);
  const auto size = bytes ? ReadJpegSize(*bytes) : std::nullopt;
  if (!size) {
    std::fprintf(stderr, "cannot read %s as a JPEG\n", source.c_str());
    return 1;
  }
  const std::string folder = TemporaryFolder();
  const Cost cost = Run({SelfPath(), "convert", source, folder + "/out.jpg"});
  const double rgbBytes = 3.0 * size->width * size->height;
  const double ratio = cost.peakKb * 1024.0 / rgbBytes;
  std::printf("memory converting %d x %d (%.1f MP, decoded RGB %.1f MB)\n", size->width,
              size->height, size->width * size->height / 1e6, rgbBytes / 1e6);
  std::printf("  peak resident %.1f MB, ratio %.3f (target < 1.5)\n", cost.peakKb * 1024.0 / 1e6,
              ratio);
  std::string command = "rm -rf '" + folder + "'";
  (void)std::system(command.c_str());
  return ratio < 1.5 ? 0 : 2;
}

// ---- photo ----

const JpegSettings kBatchSettings{false, 60, true, 0};

class Rows final : public JpegRowSource {
 public:
  explicit Rows(std::function<const std::uint8_t*()> next) : next_(std::move(next)) {}
  const std::uint8_t* NextRow() override { return next_(); }

 private:
  std::function<const std::uint8_t*()> next_;
};

// The decoded photograph encoded again at camera quality, carrying the given segments.
Bytes EncodeWithSegments(const Raster& raster, const PhotoSegments& segments) {
  const std::size_t rowBytes = static_cast<std::size_t>(raster.width) * 3;
  return photo_fixtures::EncodeJpeg(
      raster.width, raster.height, 3, 92,
      [&](int y) { return raster.pixels.data() + y * rowBytes; },
      [&](j_compress_ptr info) { WritePhotoSegments(info, segments); });
}

// The conversion of one JPEG as a phone photo needs it: the photo information read
// from the header, rows decoded, converted when the profile is not sRGB, turned when an
// orientation is recorded, and encoded. turn and colour switch each step on.
int ConvertPhoto(const std::string& source, bool turn, bool colour) {
  const auto bytes = bj::ReadFile(source);
  if (!bytes) return 1;
  const PhotoSegments segments = ReadPhotoSegments(*bytes);
  const Orientation orientation = turn ? ExifOrientation(segments.exif) : Orientation::kUpright;
  const auto transform =
      colour ? ColourTransform::ToSrgb(SourceColours::kRgb, segments.icc) : nullptr;
  const auto reader = JpegRowReader::Open(*bytes);
  if (!reader || !reader->Start()) return 1;
  const int width = reader->width();
  std::vector<std::uint8_t> converted(static_cast<std::size_t>(width) * 3);
  const auto nextRow = [&]() -> const std::uint8_t* {
    const std::uint8_t* row = reader->NextRow();
    if (row == nullptr || !transform) return row;
    transform->Apply(row, converted.data(), width);
    return converted.data();
  };
  Bytes out;
  if (orientation == Orientation::kUpright) {
    Rows rows(nextRow);
    return WriteJpeg(width, reader->height(), kBatchSettings, rows, out) ==
                   JpegWriteStatus::kWritten
               ? 0
               : 1;
  }
  auto upright = UprightRaster::Make(width, reader->height(), 3, orientation);
  if (!upright) return 1;
  for (int y = 0; y < reader->height(); ++y) {
    const std::uint8_t* row = nextRow();
    if (row == nullptr) return 1;
    upright->PutRow(row);
  }
  const Raster raster = upright->Take();
  const std::size_t rowBytes = static_cast<std::size_t>(raster.width) * 3;
  const std::uint8_t* next = raster.pixels.data();
  Rows rows([&] { return std::exchange(next, next + rowBytes); });
  return WriteJpeg(raster.width, raster.height, kBatchSettings, rows, out) ==
                 JpegWriteStatus::kWritten
             ? 0
             : 1;
}

int Photo(const std::string& source, int rounds) {
  const auto bytes = bj::ReadFile(source);
  const auto decoded = bytes ? DecodeJpeg(*bytes) : std::nullopt;
  if (!decoded || decoded->channels != 3) {
    std::fprintf(stderr, "cannot read %s as a colour JPEG\n", source.c_str());
    return 1;
  }
  const std::string folder = TemporaryFolder();
  PhotoSegments phone;
  phone.exif = photo_fixtures::MakeExif(6);
  phone.icc = photo_fixtures::AdobeRgbProfile();
  const std::string plain = folder + "/plain.jpg";
  const std::string tagged = folder + "/phone.jpg";
  if (!bj::WriteFile(plain, EncodeWithSegments(*decoded, {})) ||
      !bj::WriteFile(tagged, EncodeWithSegments(*decoded, phone))) {
    std::fprintf(stderr, "cannot write the photographs\n");
    return 1;
  }
  struct Variant {
    const char* name;
    const char* mode;
    const std::string* file;
    std::vector<double> cpu;
  };
  std::vector<Variant> variants = {{"plain photograph (today's work)", "plain", &plain, {}},
                                   {"Orientation 6 and Adobe RGB", "both", &tagged, {}},
                                   {"Orientation 6 only", "turn", &tagged, {}},
                                   {"Adobe RGB only", "colour", &tagged, {}}};
  for (Variant& v : variants) Run({SelfPath(), "photo-convert", v.mode, *v.file});  // warm up
  for (int i = 0; i < rounds; ++i) {
    for (Variant& v : variants)
      v.cpu.push_back(Run({SelfPath(), "photo-convert", v.mode, *v.file}).cpu);
  }
  std::printf("phone photo %d x %d, quality 60 optimised, %d rounds, medians of CPU time\n",
              decoded->width, decoded->height, rounds);
  const double baseline = Median(variants[0].cpu);
  for (const Variant& v : variants) {
    std::printf("  %-34s cpu %.3f s  ratio %.3f\n", v.name, Median(v.cpu),
                Median(v.cpu) / baseline);
  }
  std::printf("  (target for orientation and colour together: at most 1.15)\n");
  std::string command = "rm -rf '" + folder + "'";
  (void)std::system(command.c_str());
  return Median(variants[1].cpu) / baseline <= 1.15 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "prepare" && argc == 6)
    return Prepare(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
  if (mode == "convert" && argc == 4) {
    return ConvertToJpeg(argv[2], argv[3], false, 60, true, 0) == kConvertOk ? 0 : 1;
  }
  if (mode == "speed" && argc == 6) return Speed(argv[2], argv[3], argv[4], std::atoi(argv[5]));
  if (mode == "memory" && argc == 3) return Memory(argv[2]);
  if (mode == "photo" && argc == 4) return Photo(argv[2], std::atoi(argv[3]));
  if (mode == "photo-convert" && argc == 4) {
    const std::string variant = argv[2];
    return ConvertPhoto(argv[3], variant == "both" || variant == "turn",
                        variant == "both" || variant == "colour");
  }
  std::fprintf(stderr,
               "usage: bench_convert prepare <photo.jpg> <out.jpg> <width> <height>\n"
               "       bench_convert convert <source> <target>\n"
               "       bench_convert speed <source> <djpeg> <cjpeg> <rounds>\n"
               "       bench_convert memory <source>\n"
               "       bench_convert photo <source> <rounds>\n");
  return 1;
}
