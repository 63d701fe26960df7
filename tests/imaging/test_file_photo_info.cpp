// The photo information a PNG (eXIf and iTXt chunks, or ImageMagick's raw profiles) or a
// TIFF (its IFD0, Exif and GPS directories, XMP and IPTC tags) carries, read by the
// Exiv2 module into the segments a JPEG holds; read back here with Exiv2 itself.
#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "imaging/convert/convert.h"
#include "imaging/jpeg/jpeg_markers.h"
#include "imaging/metadata/photo_info_reader.h"
#include "tests/imaging/photo_info_readback.h"
#include "tests/imaging/picture_writers.h"
#include "tests/imaging/test_folder.h"

namespace bj::imaging {
namespace {

using namespace picture_writers;
using namespace photo_info_readback;

Bytes TiffWithPhotoInfo(const Bytes& iptc = CityIptc()) {
  const auto path = TestFolder("file_photo_info") / "photo.tif";
  if (!WriteTiffWithPhotoInfo(path.string(), 16, 12, iptc)) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FileCase {
  const char* name;
  std::function<Bytes()> make;
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

class FilePhotoInfo : public testing::TestWithParam<FileCase> {};

// The camera's information comes as a JPEG holds it, and only the photo's: IFD0 keeps
// the make and model and the pointers to the Exif and GPS directories, nothing of how
// the file stores its pixels (a TIFF's size, samples, strips, profile, XMP and IPTC
// tags) and no thumbnail's directory.
TEST_P(FilePhotoInfo, TheCameraInformationComesAsAJpegHoldsIt) {
  const Bytes file = GetParam().make();
  ASSERT_FALSE(file.empty());
  const PhotoSegments segments = ReadFilePhotoInfo(file);
  const Exiv2::ExifData exif = ExifOf(segments.exif);
  EXPECT_EQ(ValueOf(exif, "Exif.Image.Make"), kCameraMake);
  EXPECT_EQ(ValueOf(exif, "Exif.Image.Model"), kCameraModel);
  EXPECT_EQ(ValueOf(exif, "Exif.Photo.DateTimeOriginal"), kTakenAt);
  EXPECT_EQ(ValueOf(exif, "Exif.GPSInfo.GPSLatitudeRef"), "N");
  EXPECT_EQ(ValueOf(exif, "Exif.GPSInfo.GPSLatitude"), "52/1 9/1 30/1");
  EXPECT_EQ(TagBeyondThePhoto(exif), "");
  EXPECT_EQ(XmpValue(segments.xmp, "Xmp.dc.creator"), kCreator);
  ASSERT_EQ(segments.iptc.size(), 1u);
  EXPECT_EQ(IptcValue(segments.iptc, "Iptc.Application2.City"), kCity);
  EXPECT_TRUE(segments.icc.empty());  // the reader's own
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FilePhotoInfo,
    testing::Values(FileCase{"PngChunks", [] { return MakePngWithPhotoInfo(16, 12, false); }},
                    FileCase{"PngRawProfiles", [] { return MakePngWithPhotoInfo(16, 12, true); }},
                    FileCase{"Tiff", [] { return TiffWithPhotoInfo(); }}),
    [](const testing::TestParamInfo<FileCase>& param) { return param.param.name; });

// IPTC larger than one marker holds goes into as many segments as it needs, each with
// its signature, and reads back whole when they are joined.
TEST(FilePhotoInfoIptc, LargerThanAMarkerIsSplit) {
  Bytes iptc;
  for (int keyword = 0; keyword < 3; ++keyword) {
    // Keywords (2:25) of 30000 bytes: three do not fit one marker.
    constexpr int kLength = 30000;
    iptc.insert(iptc.end(), {0x1C, 2, 25, kLength >> 8, kLength & 0xFF});
    iptc.insert(iptc.end(), kLength, static_cast<std::uint8_t>('a' + keyword));
  }
  const Bytes city = CityIptc();
  iptc.insert(iptc.end(), city.begin(), city.end());
  const PhotoSegments segments = ReadFilePhotoInfo(TiffWithPhotoInfo(iptc));
  ASSERT_EQ(segments.iptc.size(), 2u);
  for (const Bytes& segment : segments.iptc) {
    EXPECT_TRUE(StartsWithSignature(segment, kIptcSignature));
    EXPECT_LE(segment.size(), 65533u);
  }
  EXPECT_EQ(IptcOf(segments.iptc).count(), 4);
  EXPECT_EQ(IptcValue(segments.iptc, "Iptc.Application2.City"), kCity);
}

class FilePhotoInfoRefused : public testing::TestWithParam<FileCase> {};

// What Exiv2 cannot read of a file (a corrupt Exif block stops its reading of the
// whole), or what is no PNG or TIFF, gives nothing, and never a crash.
TEST_P(FilePhotoInfoRefused, GivesNothing) {
  EXPECT_TRUE(ReadFilePhotoInfo(GetParam().make()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilePhotoInfoRefused,
    testing::Values(
        // A TIFF header whose first directory lies far beyond the data.
        FileCase{"PngWithCorruptExif",
                 [] {
                   const Bytes exif = {'E', 'x', 'i', 'f', 0,    0,    'I', 'I',
                                       42,  0,   0,   0,   0xF0, 0x7F, 1,   2};
                   return MakePngWithPhotoInfo(16, 12, false, exif);
                 }},
        FileCase{"PngWithoutInformation", [] { return MakePng(16, 12, 3); }},
        FileCase{"TruncatedTiff",
                 [] {
                   Bytes tiff = TiffWithPhotoInfo();
                   tiff.resize(64);
                   return tiff;
                 }},
        FileCase{"Jpeg",
                 [] {
                   return MakeSolidJpeg(16, 12, 3, {1, 2, 3}, {{JPEG_APP0 + 1, MakeCameraExif()}});
                 }},
        FileCase{"Nothing", [] { return Bytes{}; }}),
    [](const testing::TestParamInfo<FileCase>& param) { return param.param.name; });

bool PhotoInfoModuleLoaded() {
  std::ifstream maps("/proc/self/maps");
  const std::string all{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
  return all.find("batchjpeg-photo-info") != std::string::npos;
}

// The module is loaded only by a conversion that keeps the photo information, and
// then the PNG's comes along. Checked in a process of its own, which nothing before has
// had load the module: exit code 1 when the plain conversion loaded it, 2 when the kept
// information did not come.
TEST(FilePhotoInfoModuleDeathTest, LoadedOnlyWhenTheInformationIsKept) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Bytes png = MakePngWithPhotoInfo(16, 12, false);
  EXPECT_EXIT(
      {
        Bytes plain;
        ConvertToJpeg(png, plain, false, 80, true, 0);
        if (PhotoInfoModuleLoaded() || !ReadPhotoSegments(plain).empty()) std::exit(1);
        Bytes kept;
        ConvertToJpeg(png, kept, false, 80, true, 0, ConvertOptions{true, false});
        const Exiv2::ExifData exif = ExifOf(ReadPhotoSegments(kept).exif);
        const bool came = ValueOf(exif, "Exif.Image.Make") == kCameraMake;
        std::exit(PhotoInfoModuleLoaded() && came ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace bj::imaging
