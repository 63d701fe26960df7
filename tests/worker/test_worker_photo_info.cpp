// A PNG's and a TIFF's photo information through the real worker: with the choice the
// output carries the camera's Exif, XMP and IPTC, describing the output; without it,
// nothing but its JFIF header.
#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include <string>

#include "imaging/jpeg/jpeg_markers.h"
#include "tests/imaging/photo_info_readback.h"
#include "tests/imaging/picture_writers.h"
#include "tests/worker/worker_harness.h"

namespace {

using namespace worker_harness;
using namespace photo_info_readback;
using bj::worker::JobParameters;

struct SourceCase {
  const char* name;
  // The stem has to be "photo", because the test looks for the output as photo.jpg.
  const char* fileName;
  // Writes the 1600 x 1200 source at the path.
  bool (*write)(const std::string& path);
};

// Returns true only to share a signature with WriteTiff, which passes on its writer's result.
bool WritePng(const std::string& path) {
  WriteBytes(path, picture_writers::MakePngWithPhotoInfo(1600, 1200, false));
  return true;
}

bool WriteTiff(const std::string& path) {
  return picture_writers::WriteTiffWithPhotoInfo(path, 1600, 1200);
}

void PrintTo(const SourceCase& c, std::ostream* out) { *out << c.name; }

// WorkerTest is already a fixture, so the parameters come through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class WorkerPhotoInfo : public WorkerTest,
                        public testing::WithParamInterface<std::tuple<SourceCase, bool>> {};

TEST_P(WorkerPhotoInfo, KeptWithTheChoiceAndDroppedWithout) {
  const auto& [source, keep] = GetParam();
  ASSERT_TRUE(source.write(in_ + source.fileName));
  JobParameters job = Job(in_ + source.fileName);  // fitted into 800 x 600
  job.keepMetadata = keep;
  ASSERT_EQ(Run(job), 0);
  const std::string output = out_ + "photo.jpg";
  // Asserted before the output is opened, so a failed conversion shows the worker's own line and
  // not a string of parsing errors.
  ASSERT_EQ(Box(), SuccessLine(7, output));
  ASSERT_EQ(JpegSize(output), (Size{800, 600}));

  const auto jpeg = ReadBytes(output);
  int appMarkers = 0;
  // Counts APP0 to APP15 (0xE0 to 0xEF) and comments (0xFE) straight from the marker list, so a
  // leftover segment of a kind ReadPhotoSegments does not return still fails the dropped case.
  for (const picture_writers::Marker& marker : picture_writers::ListMarkers(jpeg)) {
    if ((marker.code >= 0xE0 && marker.code <= 0xEF) || marker.code == 0xFE) ++appMarkers;
  }
  const bj::imaging::PhotoSegments kept = bj::imaging::ReadPhotoSegments(jpeg);
  // Without the choice the test ends here, since the tag checks below need segments to read.
  if (!keep) {
    EXPECT_EQ(appMarkers, 1);  // JFIF
    EXPECT_TRUE(kept.empty());
    return;
  }
  const Exiv2::ExifData exif = ExifOf(kept.exif);
  EXPECT_EQ(ValueOf(exif, "Exif.Image.Make"), picture_writers::kCameraMake);
  EXPECT_EQ(ValueOf(exif, "Exif.Image.Model"), picture_writers::kCameraModel);
  EXPECT_EQ(ValueOf(exif, "Exif.Photo.DateTimeOriginal"), picture_writers::kTakenAt);
  // Exif holds a latitude as three fractions: 52 degrees, 9 minutes, 30 seconds.
  EXPECT_EQ(ValueOf(exif, "Exif.GPSInfo.GPSLatitude"), "52/1 9/1 30/1");
  // These must give the output's size: 1600 x 1200 fitted to a width of 800 is 800 x 600, so the
  // source's figures would be wrong here.
  EXPECT_EQ(ValueOf(exif, "Exif.Photo.PixelXDimension"), "800");
  EXPECT_EQ(ValueOf(exif, "Exif.Photo.PixelYDimension"), "600");
  EXPECT_EQ(TagBeyondThePhoto(exif), "");
  EXPECT_EQ(XmpValue(kept.xmp, "Xmp.dc.creator"), picture_writers::kCreator);
  EXPECT_EQ(IptcValue(kept.iptc, "Iptc.Application2.City"), picture_writers::kCity);
  EXPECT_TRUE(kept.icc.empty());  // the pixels are sRGB now
}

INSTANTIATE_TEST_SUITE_P(Sources, WorkerPhotoInfo,
                         testing::Combine(testing::Values(SourceCase{"Png", "photo.png", WritePng},
                                                          SourceCase{"Tiff", "photo.tif",
                                                                     WriteTiff}),
                                          testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<SourceCase, bool>>& param) {
                           // Two sources crossed with both choices make four tests, such as
                           // PngKept and TiffDropped; the suffix keeps the names unique, as
                           // GoogleTest requires.
                           return std::string(std::get<0>(param.param).name) +
                                  (std::get<1>(param.param) ? "Kept" : "Dropped");
                         });

}  // namespace
