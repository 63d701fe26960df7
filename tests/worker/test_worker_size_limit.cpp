// The worker with a size limit, run as the main program runs it, on real photographs and
// a small noisy picture: every output is at most the limit, photo information included,
// and is the ordinary conversion at the highest quality that is; the next quality up
// is over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "imaging/jpeg/jpeg_markers.h"
#include "imaging/jpeg/jpeg_reader.h"
#include "imaging/metadata/photo_segments.h"
#include "tests/imaging/picture_writers.h"
#include "tests/worker/worker_harness.h"
#include "worker/result_lines.h"

namespace {

using namespace worker_harness;
using bj::worker::JobParameters;

const std::string kPhotos = BATCHJPEG_PHOTO_FOLDER;

enum class Source { kStorm, kBlinds, kNoisy, kGreyPhoto };

const std::vector<std::uint8_t>& Bytes(Source source) {
  static std::map<Source, std::vector<std::uint8_t>> made;
  auto& bytes = made[source];
  if (!bytes.empty()) return bytes;
  switch (source) {
    case Source::kStorm:
      bytes = ReadBytes(kPhotos + "/Storm.jpg");  // 1920 x 1280, with its camera's Exif
      break;
    case Source::kBlinds:
      bytes = ReadBytes(kPhotos + "/Blinds.jpg");  // 1920 x 1200
      break;
    case Source::kNoisy:
      bytes = picture_writers::MakeDetailedJpeg(300, 200, 100);
      break;
    case Source::kGreyPhoto: {
      const auto rgb = bj::imaging::DecodeJpeg(ReadBytes(kPhotos + "/Storm.jpg"));
      if (!rgb) break;
      std::vector<std::uint8_t> grey;
      for (std::size_t i = 0; i + 2 < rgb->pixels.size(); i += 3) grey.push_back(rgb->pixels[i + 1]);
      bytes = picture_writers::EncodePng(grey, rgb->width, rgb->height, 1);
      break;
    }
  }
  return bytes;
}

struct LimitCase {
  const char* name;
  Source source;
  std::int32_t quality;  // the highest the search may choose
  std::int32_t limit;    // bytes
  bool keepMetadata;
  bool resize;  // to 800 wide first
  bool scaled;  // the limit needs the picture scaled down at quality 30
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class WorkerSizeLimit : public WorkerTest, public testing::WithParamInterface<LimitCase> {
 protected:
  // The job for the case's source, written into the in folder.
  JobParameters CaseJob(const LimitCase& c) {
    const std::string name = c.source == Source::kGreyPhoto ? "photo.png" : "photo.jpg";
    WriteBytes(in_ + name, Bytes(c.source));
    JobParameters job = Job(in_ + name);
    job.resize = c.resize;
    job.quality = c.quality;
    job.keepMetadata = c.keepMetadata;
    job.keepLarger = true;
    job.sizeLimit = c.limit;
    return job;
  }

  // The same job without a limit at `quality`, into a folder of its own: the file the
  // ordinary conversion writes.
  std::vector<std::uint8_t> Ordinary(JobParameters job, std::int32_t quality) {
    const std::string folder = out_ + "q" + std::to_string(quality) + "/";
    std::filesystem::create_directory(folder);
    job.saveFolder = folder;
    job.quality = quality;
    job.sizeLimit = 0;
    job.keepLarger = false;
    job.row = 99;
    EXPECT_EQ(Run(job), 0);
    return ReadBytes(folder + "photo.jpg");
  }
};

TEST_P(WorkerSizeLimit, WritesTheHighestQualityThatFits) {
  const LimitCase& c = GetParam();
  const JobParameters job = CaseJob(c);
  ASSERT_EQ(Run(job), 0);
  const std::string target = out_ + "photo.jpg";
  const auto written = ReadBytes(target);
  ASSERT_FALSE(written.empty());
  EXPECT_LE(static_cast<std::int64_t>(written.size()), c.limit);

  const auto line = bj::worker::FindResultLine(Box(), 7);
  ASSERT_TRUE(line);
  const auto choice = bj::worker::ParseSizeChoice(line->message);
  ASSERT_TRUE(choice) << line->message;
  EXPECT_EQ(line->message, bj::worker::FormatResultLine(7, 1, static_cast<std::int64_t>(written.size()),
                                                        choice)
                               .substr(2));
  const auto decoded = picture_writers::DecodeRgb(written);
  EXPECT_EQ(decoded.components, c.source == Source::kGreyPhoto ? 1 : 3);
  if (c.keepMetadata) {
    EXPECT_FALSE(bj::imaging::ReadPhotoSegments(written).exif.empty());
  }
  if (c.scaled) {
    EXPECT_EQ(choice->quality, 30);
    const auto size = JpegSize(target);
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, (Size{choice->width, choice->height}));
    const auto original = picture_writers::DecodeRgb(Bytes(c.source));
    const int fromWidth = c.resize ? 800 : original.width;
    EXPECT_LT(choice->width, fromWidth);
    EXPECT_NEAR(static_cast<double>(choice->width) / choice->height,
                static_cast<double>(original.width) / original.height, 0.01);
    return;
  }
  EXPECT_EQ(choice->width, 0);
  EXPECT_EQ(written, Ordinary(job, choice->quality));
  if (choice->quality < c.quality) {
    EXPECT_GT(static_cast<std::int64_t>(Ordinary(job, choice->quality + 1).size()), c.limit);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WorkerSizeLimit,
    testing::Values(
        LimitCase{"photo_500k", Source::kStorm, 95, 500 * 1024, false, false, false},
        LimitCase{"photo_200k", Source::kStorm, 90, 200 * 1024, false, false, false},
        LimitCase{"photo_200k_with_its_exif", Source::kStorm, 90, 200 * 1024, true, false, false},
        LimitCase{"second_photo_300k", Source::kBlinds, 85, 300 * 1024, false, false, false},
        LimitCase{"photo_fits_at_the_box", Source::kBlinds, 40, 1024 * 1024, false, false, false},
        LimitCase{"resized_photo_60k", Source::kStorm, 90, 60 * 1024, true, true, false},
        LimitCase{"grey_photo_150k", Source::kGreyPhoto, 90, 150 * 1024, false, false, false},
        LimitCase{"noisy_20k", Source::kNoisy, 95, 20 * 1024, false, false, false},
        LimitCase{"photo_scaled_to_15k", Source::kStorm, 80, 15 * 1024, false, false, true},
        LimitCase{"photo_with_exif_scaled_to_25k", Source::kStorm, 80, 25 * 1024, true, false,
                  true},
        LimitCase{"resized_photo_scaled_to_4k", Source::kStorm, 80, 4 * 1024, false, true, true},
        LimitCase{"noisy_scaled_to_5k", Source::kNoisy, 60, 5 * 1024, false, false, true}),
    [](const auto& param) { return std::string(param.param.name); });

class Worker : public WorkerTest {};

// A JPEG under the limit follows the rules of the job without a limit: with a quality
// box above its own it is kept as it is, already at the quality, whether or not a
// larger conversion would be kept; the row says only that.
class WorkerLimitAboveTheSource : public WorkerTest, public testing::WithParamInterface<bool> {};

TEST_P(WorkerLimitAboveTheSource, KeepsItAsTheJobWithoutALimitDoes) {
  const auto& photo = Bytes(Source::kStorm);
  WriteBytes(in_ + "photo.jpg", photo);
  JobParameters job = Job(in_ + "photo.jpg");
  job.resize = false;
  job.quality = 99;
  job.keepLarger = GetParam();
  job.sizeLimit = 2 * 1024 * 1024;
  ASSERT_EQ(Run(job), 0);
  const auto written = ReadBytes(out_ + "photo.jpg");
  EXPECT_LE(static_cast<std::int64_t>(written.size()), job.sizeLimit);
  EXPECT_EQ(Box(), "7\t    处理成功！" + std::to_string(written.size() / 1024) +
                       " KB（已是目标质量，已保留）\r\n");

  const std::string folder = out_ + "unlimited/";
  std::filesystem::create_directory(folder);
  job.saveFolder = folder;
  job.sizeLimit = 0;
  ASSERT_EQ(Run(job), 0);
  EXPECT_EQ(written, ReadBytes(folder + "photo.jpg"));
}

INSTANTIATE_TEST_SUITE_P(KeepLarger, WorkerLimitAboveTheSource, testing::Bool());

// Not even a picture of one pixel fits: the row says so and nothing is written.
TEST_F(Worker, ALimitNothingFitsFailsAndWritesNothing) {
  WriteBytes(in_ + "photo.jpg", Bytes(Source::kNoisy));
  JobParameters job = Job(in_ + "photo.jpg");
  job.sizeLimit = 150;
  ASSERT_EQ(Run(job), 0);
  EXPECT_EQ(Box(), FailureLine(7, "无法压缩到限定大小"));
  EXPECT_TRUE(Listing(out_).empty());
}

}  // namespace
