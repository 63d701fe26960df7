// ConvertToJpeg on camera-sized photographs:
//   speed: quality 60 with optimised coding against libjpeg-turbo's own
//          `djpeg | cjpeg -quality 60 -optimize` on the same file, both started as
//          processes, taken in turns, medians of wall time and of CPU time;
//   memory: the peak resident size of the worker re-encoding one photograph (with the
//          environment the main program gives it) against the peaks of djpeg decoding
//          it and of cjpeg encoding the result, added;
//   appearance: the worker re-encoding the photograph as a phone or an editor would
//          have saved it, stored on its side (Exif Orientation 6) in Adobe RGB, against
//          the same photograph without either: the same scan data, so what the turn and
//          the colour conversion cost on top; medians of CPU and wall time, in turns.
// usage: bench_convert prepare <photo.jpg> <out.jpg> <width> <height> [progressive]
//        bench_convert convert <source> <target>
//        bench_convert speed <source> <djpeg> <cjpeg> <rounds>
//        bench_convert memory <worker> <djpeg> <cjpeg> <source>...
//        bench_convert appearance <worker> <source> <rounds>
#include <lcms2.h>
#include <libexif/exif-data.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/camera_photo.h"
#include "imaging/convert/convert.h"
#include "platform/file.h"
#include "tests/imaging/picture_writers.h"
#include "worker/job_protocol.h"
#include "worker/worker_environment.h"

extern char** environ;

namespace {

using bj::Bytes;
using namespace bj::imaging;

// A coarse grain saved at quality 97 gives the 8 to 10 MB of a 12-megapixel camera file
// at its finest setting: the large source that holding a file whole would show.
int Prepare(const char* photo, const char* out, int width, int height, bool progressive) {
  const auto rgb = bench::CameraPixels(photo, width, height, 24);
  if (!rgb) {
    std::fprintf(stderr, "cannot read %s as a colour JPEG\n", photo);
    return 1;
  }
  if (!bj::WriteFile(out, bench::CameraJpeg(*rgb, 97, progressive))) {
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

// Peak resident size of one process, in bytes.
double PeakBytes(std::vector<std::string> args) { return Run(std::move(args)).peakKb * 1024.0; }

// The worker run on the job, with the environment the main program starts it with.
Cost RunWorker(const std::string& worker, const std::string& job) {
  const char* inherited = std::getenv("GLIBC_TUNABLES");
  const std::string saved = inherited != nullptr ? inherited : "";
  for (const std::string& entry : bj::worker::WorkerEnvironment(inherited)) {
    const auto equals = entry.find('=');
    ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }
  const Cost cost = Run({worker, job});
  if (inherited != nullptr) {
    ::setenv("GLIBC_TUNABLES", saved.c_str(), 1);
  } else {
    ::unsetenv("GLIBC_TUNABLES");
  }
  return cost;
}

// The job of re-encoding a source at quality 60 at its own size into the folder.
std::string ReencodeJob(const std::string& source, const std::string& folder) {
  bj::worker::JobParameters job;
  job.row = 1;
  job.quality = 60;
  job.saveFolder = folder + "/";
  job.resultBox = 4242;
  job.sourcePath = source;
  job.resultLock = 4243;
  return bj::worker::EncodeJob(job).value_or("");
}

int Memory(const std::string& worker, const std::string& djpeg, const std::string& cjpeg,
           const std::vector<std::string>& sources) {
  const std::string folder = TemporaryFolder();
  // No main program listens in this runtime folder: the worker's line goes nowhere.
  ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  bool pass = true;
  std::printf(
      "peak memory re-encoding at quality 60: the worker against djpeg's and cjpeg's peaks "
      "added\n");
  for (const std::string& source : sources) {
    const double ours = RunWorker(worker, ReencodeJob(source, folder)).peakKb * 1024.0;
    const double decoder = PeakBytes({djpeg, "-outfile", folder + "/decoded.ppm", source});
    const double encoder = PeakBytes({cjpeg, "-quality", "60", "-optimize", "-outfile",
                                      folder + "/theirs.jpg", folder + "/decoded.ppm"});
    const double ratio = ours / (decoder + encoder);
    pass = pass && ratio <= 1.10;
    std::printf(
        "  %s (%.1f MB): worker %.1f MB, djpeg %.1f MB + cjpeg %.1f MB, ratio %.3f (target <= "
        "1.10) %s\n",
        source.c_str(), bj::FileSize(source) / 1e6, ours / 1e6, decoder / 1e6, encoder / 1e6, ratio,
        ratio <= 1.10 ? "PASS" : "FAIL");
  }
  std::string command = "rm -rf '" + folder + "'";
  (void)std::system(command.c_str());
  return pass ? 0 : 2;
}

void AppendMarker(Bytes& out, std::uint8_t code, const Bytes& data) {
  const std::size_t length = data.size() + 2;
  out.insert(out.end(), {0xFF, code, static_cast<std::uint8_t>(length >> 8),
                         static_cast<std::uint8_t>(length & 0xFF)});
  out.insert(out.end(), data.begin(), data.end());
}

// The JPEG with an Exif Orientation 6 and an Adobe RGB profile written after its JFIF
// header, its scan data untouched.
Bytes TurnedAdobeRgb(const Bytes& jpeg) {
  std::size_t header = 2;
  if (jpeg.size() > 6 && jpeg[2] == 0xFF && jpeg[3] == 0xE0) header += 2 + (jpeg[4] << 8 | jpeg[5]);
  Bytes out(jpeg.begin(), jpeg.begin() + static_cast<long>(header));
  AppendMarker(out, 0xE1, picture_writers::MakeExif(6));
  static const char kIccSignature[] = "ICC_PROFILE";
  Bytes icc(kIccSignature, kIccSignature + sizeof kIccSignature);
  icc.insert(icc.end(), {1, 1});
  const Bytes profile = picture_writers::AdobeRgbProfile();
  icc.insert(icc.end(), profile.begin(), profile.end());
  AppendMarker(out, 0xE2, icc);
  out.insert(out.end(), jpeg.begin() + static_cast<long>(header), jpeg.end());
  return out;
}

int Appearance(const std::string& worker, const std::string& source, int rounds) {
  const std::string folder = TemporaryFolder();
  ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);  // the worker's line goes nowhere
  const auto plain = bj::ReadFile(source);
  const std::string turned = folder + "/turned.jpg";
  if (!plain || !bj::WriteFile(turned, TurnedAdobeRgb(*plain))) {
    std::fprintf(stderr, "cannot read %s or write %s\n", source.c_str(), turned.c_str());
    return 1;
  }
  const std::string plainJob = ReencodeJob(source, folder + "/plain");
  const std::string turnedJob = ReencodeJob(turned, folder + "/turned");
  ::mkdir((folder + "/plain").c_str(), 0700);
  ::mkdir((folder + "/turned").c_str(), 0700);
  RunWorker(worker, plainJob);  // warm the page cache for both
  RunWorker(worker, turnedJob);
  std::vector<double> plainWall, plainCpu, turnedWall, turnedCpu, pairedCpu;
  for (int i = 0; i < rounds; ++i) {
    const Cost a = RunWorker(worker, plainJob);
    const Cost b = RunWorker(worker, turnedJob);
    plainWall.push_back(a.wall);
    plainCpu.push_back(a.cpu);
    turnedWall.push_back(b.wall);
    turnedCpu.push_back(b.cpu);
    pairedCpu.push_back(b.cpu / a.cpu);
  }
  std::printf("the worker re-encoding at quality 60, %d rounds, medians\n", rounds);
  std::printf("  plain                          wall %.3f s  cpu %.3f s\n", Median(plainWall),
              Median(plainCpu));
  std::printf("  Orientation 6 and Adobe RGB    wall %.3f s  cpu %.3f s\n", Median(turnedWall),
              Median(turnedCpu));
  const double cpuRatio = Median(turnedCpu) / Median(plainCpu);
  std::printf("  ratio cpu  %.3f (target <= 1.15)\n", cpuRatio);
  std::printf("  ratio wall %.3f\n", Median(turnedWall) / Median(plainWall));
  // Each round's two runs follow each other, so their ratio is spared most of the
  // machine's drift in speed from one minute to the next.
  std::printf("  ratio cpu, median of the rounds' own ratios %.3f\n", Median(pairedCpu));
  std::string command = "rm -rf '" + folder + "'";
  (void)std::system(command.c_str());
  return cpuRatio <= 1.15 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "prepare" && (argc == 6 || argc == 7)) {
    return Prepare(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]),
                   argc == 7 && std::string(argv[6]) == "progressive");
  }
  if (mode == "convert" && argc == 4) {
    return ConvertToJpeg(argv[2], argv[3], false, 60, true, 0) == kConvertOk ? 0 : 1;
  }
  if (mode == "speed" && argc == 6) return Speed(argv[2], argv[3], argv[4], std::atoi(argv[5]));
  if (mode == "memory" && argc >= 6) {
    return Memory(argv[2], argv[3], argv[4], std::vector<std::string>(argv + 5, argv + argc));
  }
  if (mode == "appearance" && argc == 5) return Appearance(argv[2], argv[3], std::atoi(argv[4]));
  std::fprintf(stderr,
               "usage: bench_convert prepare <photo.jpg> <out.jpg> <width> <height> [progressive]\n"
               "       bench_convert convert <source> <target>\n"
               "       bench_convert speed <source> <djpeg> <cjpeg> <rounds>\n"
               "       bench_convert memory <worker> <djpeg> <cjpeg> <source>...\n"
               "       bench_convert appearance <worker> <source> <rounds>\n");
  return 1;
}
