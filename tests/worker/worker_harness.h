// Runs the real worker program as the main program does: its job encoded as the only
// argument, a listening result box endpoint that keeps the lines it receives, and a
// private runtime folder of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/process.h"
#include "platform/result_box_listener.h"
#include "tests/imaging/heif_webp_writers.h"
#include "tests/platform/scoped_runtime_dir.h"
#include "tests/platform/task_loop.h"
#include "worker/job_protocol.h"

namespace worker_harness {

inline constexpr std::uint32_t kBox = 3405691582u;  // top bit set: travels as a negative number
inline constexpr std::int32_t kLock = 4092;
inline constexpr const char* kWorker = BATCHJPEG_BINARY_DIR "/worker/Vashtorin";

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using picture_writers::WriteBytes;

// The names in a folder, sorted.
inline std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

enum class Kind { kJpeg, kPng, kTiff, kGif, kBmp, kHeic, kWebp };

// The quadrants as an LZW-compressed TIFF, which libtiff writes only to a file.
inline std::vector<std::uint8_t> MakeTiff(int width, int height) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("batchjpeg-test-" + std::to_string(::getpid()) + ".tif"))
                               .string();
  std::vector<std::uint8_t> bytes;
  if (picture_writers::WriteTiff(path, width, height)) bytes = ReadBytes(path);
  std::filesystem::remove(path);
  return bytes;
}

// Pictures in four coloured quadrants, made once per size: a 4000 x 3000 JPEG of flat
// areas is small in bytes but takes the worker through a full-size decode.
inline const std::vector<std::uint8_t>& Picture(Kind kind, int width, int height) {
  static std::map<std::tuple<Kind, int, int>, std::vector<std::uint8_t>> made;
  auto& bytes = made[{kind, width, height}];
  if (bytes.empty()) {
    switch (kind) {
      case Kind::kJpeg:
        bytes = picture_writers::MakeJpeg(width, height, 3, 90);
        break;
      case Kind::kPng:
        bytes = picture_writers::MakePng(width, height, 3);
        break;
      case Kind::kTiff:
        bytes = MakeTiff(width, height);
        break;
      case Kind::kGif:
        bytes = picture_writers::MakeGif(picture_writers::Quadrants(width, height));
        break;
      case Kind::kBmp:
        bytes = picture_writers::MakeBmp(picture_writers::Quadrants(width, height), {8});
        break;
      case Kind::kHeic:
        bytes = picture_writers::MakeHeif(width, height);
        break;
      case Kind::kWebp:
        bytes = picture_writers::MakeWebp(width, height);
        break;
    }
  }
  return bytes;
}

// A picture's file name in that kind's form.
inline std::string PictureName(const std::string& stem, Kind kind) {
  switch (kind) {
    case Kind::kJpeg:
      return stem + ".jpg";
    case Kind::kPng:
      return stem + ".png";
    case Kind::kTiff:
      return stem + ".tif";
    case Kind::kGif:
      return stem + ".gif";
    case Kind::kBmp:
      return stem + ".bmp";
    case Kind::kHeic:
      return stem + ".heic";
    case Kind::kWebp:
      return stem + ".webp";
  }
  return stem;
}

// The result lines the main program would find in its result box.
inline std::string SuccessLine(int row, const std::string& target) {
  return std::to_string(row) + "\t    处理成功！" +
         std::to_string(std::filesystem::file_size(target) / 1024) + " KB\r\n";
}

inline std::string FailureLine(int row, const std::string& reason) {
  return std::to_string(row) + "\t失败！原因：" + reason + "\r\n";
}

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Size& size) {
  return out << size.width << " x " << size.height;
}

// The size in a JPEG file's header; none when the file is no JPEG.
inline std::optional<Size> JpegSize(const std::string& path) {
  const auto bytes = ReadBytes(path);
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  const Size size{static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
  jpeg_destroy_decompress(&info);
  return size;
}

class WorkerTest : public testing::Test {
 protected:
  WorkerTest() {
    in_ = env_.base() + "/in/";
    out_ = env_.base() + "/out/";
    std::filesystem::create_directory(in_);
    std::filesystem::create_directory(out_);
  }

  void StartListening() {
    auto started =
        bj::ResultBoxListener::Listen(kBox, loop_.poster(), [this](std::string_view line) {
          const std::lock_guard<std::mutex> guard(mutex_);
          box_ += line;
          box_ += "\r\n";
          if (onLine_) onLine_(line);
        });
    ASSERT_EQ(started.status, bj::ResultBoxListenStatus::kListening);
    listener_ = std::move(started.listener);
  }

  void SetUp() override { StartListening(); }

  bj::worker::JobParameters Job(const std::string& source) const {
    bj::worker::JobParameters job;
    job.row = 7;
    job.resize = true;
    job.keepAspect = true;
    job.quality = 60;
    job.maxHeight = 600;
    job.maxWidth = 800;
    job.saveFolder = out_;
    job.resultBox = kBox;
    job.sourcePath = source;
    job.resultLock = kLock;
    return job;
  }

  static bj::ChildProcess Start(std::vector<bj::Text> arguments) {
    return bj::ChildProcess::Spawn(kWorker, arguments);
  }
  static bj::ChildProcess Start(const bj::worker::JobParameters& job) {
    const auto encoded = bj::worker::EncodeJob(job);
    EXPECT_TRUE(encoded);
    return Start(std::vector<bj::Text>{encoded.value_or("")});
  }
  // Starts the worker and waits for its end; its exit code.
  static int Run(const bj::worker::JobParameters& job) {
    bj::ChildProcess child = Start(job);
    EXPECT_TRUE(child.started());
    return child.Wait().value_or(-1000);
  }

  // The picture the worker wrote as picture.jpg into `folder` (made here) for a job on
  // `source` at quality 90: resized to `maxWidth` when asked, else at its own size.
  picture_writers::Decoded ConvertInto(const std::string& source, const std::string& folder,
                                       bool resize, int maxWidth) {
    std::filesystem::create_directory(folder);
    bj::worker::JobParameters job = Job(source);
    job.saveFolder = folder;
    job.quality = 90;
    job.resize = resize;
    job.maxWidth = maxWidth;
    EXPECT_EQ(Run(job), 0);
    const std::string target = folder + "picture.jpg";
    EXPECT_TRUE(std::filesystem::exists(target)) << Box();
    return picture_writers::DecodeRgb(ReadBytes(target));
  }

  // The result box as the main window would hold it.
  std::string Box() {
    const std::lock_guard<std::mutex> guard(mutex_);
    return box_;
  }

  // The listener ends first and the loop next, before anything their tasks touch.
  ScopedRuntimeDir env_;
  std::string in_;
  std::string out_;
  std::mutex mutex_;
  std::string box_;
  std::function<void(std::string_view)> onLine_;  // set before a worker starts
  TaskLoop loop_;
  std::unique_ptr<bj::ResultBoxListener> listener_;
};

}  // namespace worker_harness
