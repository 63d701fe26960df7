#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/convert/conversion_picture.h"
#include "imaging/convert/convert.h"
#include "imaging/core/byte_source.h"
#include "imaging/draw/surface.h"
#include "platform/file.h"
#include "tests/imaging/picture_writers.h"

namespace bj::imaging {
namespace {

using namespace picture_writers;

constexpr int kWidth = 35;  // not multiples of the 8 x 8 (or 16 x 16) JPEG blocks
constexpr int kHeight = 39;

// The middle of each quadrant keeps its colour: nothing flipped, mirrored or swapped.
void ExpectQuadrants(const Decoded& d) {
  ASSERT_EQ(d.width, kWidth);
  ASSERT_EQ(d.height, kHeight);
  for (const auto& [x, y] : {std::pair{8, 9}, {26, 9}, {8, 29}, {26, 29}}) {
    const Rgb want = QuadrantColour(x, y, kWidth, kHeight);
    const Rgb got = PixelAt(d, x, y);
    EXPECT_NEAR(got.r, want.r, 24) << "at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, 24) << "at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, 24) << "at " << x << "," << y;
  }
}

Bytes MakeTiff() {
  char path[] = "/tmp/convert-tiff-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  Bytes bytes;
  if (WriteTiff(path, kWidth, kHeight)) bytes = ReadFile(path).value_or(Bytes{});
  unlink(path);
  return bytes;
}

// A colour JPEG that carries EXIF and a comment, which the conversion must not copy.
Bytes MakeJpegWithMetadata() {
  Bytes plain = MakeJpeg(kWidth, kHeight, 3);
  const Bytes exif{0xFF, 0xE1, 0x00, 0x0E, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0};
  const Bytes comment{0xFF, 0xFE, 0x00, 0x07, 'h', 'e', 'l', 'l', 'o'};
  plain.insert(plain.begin() + 2, comment.begin(), comment.end());
  plain.insert(plain.begin() + 2, exif.begin(), exif.end());
  return plain;
}

// A small JPEG whose frame header claims 20000 x 20000 pixels: its data could describe
// no more than a sliver of that.
Bytes MakeJpegClaimingHugeSize() {
  Bytes jpeg = MakeJpeg(kWidth, kHeight, 3);
  for (std::size_t i = 0; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = jpeg[i + 7] = 0x4E;
      jpeg[i + 6] = jpeg[i + 8] = 0x20;
      break;
    }
  }
  return jpeg;
}

// An uncompressed RGB TIFF that claims 20000 x 20000 pixels in one strip of 10 bytes.
Bytes MakeTiffClaimingHugeSize() {
  Bytes out{'I', 'I', 42, 0};
  Put32(out, 8);
  const std::uint32_t dataOffset = 8 + 2 + 9 * 12 + 4;
  const std::vector<std::array<std::uint32_t, 3>> entries{
      {256, 4, 20000},      {257, 4, 20000}, {258, 3, 8},     {259, 3, 1}, {262, 3, 2},
      {273, 4, dataOffset}, {277, 3, 3},     {278, 4, 20000}, {279, 4, 10}};
  Put16(out, static_cast<int>(entries.size()));
  for (const auto& [tag, type, value] : entries) {
    Put16(out, static_cast<int>(tag));
    Put16(out, static_cast<int>(type));
    Put32(out, 1);
    Put32(out, value);  // a SHORT value sits in the low half, little-endian
  }
  Put32(out, 0);
  out.resize(out.size() + 10, 0x80);
  return out;
}

Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Where the entropy-coded data of the first scan starts.
std::size_t ScanData(const Bytes& jpeg) {
  for (std::size_t i = 2; i + 3 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
      return i + 2 + static_cast<std::size_t>(jpeg[i + 2] << 8 | jpeg[i + 3]);
  }
  return jpeg.size();
}

// Cut a little way into the first scan's data.
Bytes JpegCutInScan(bool progressive) {
  const Bytes jpeg = MakeJpeg(kWidth, kHeight, 3, 95, progressive);
  return Cut(jpeg, ScanData(jpeg) + 40);
}

// An end-of-image marker halfway through the scan data, the rest of the file intact.
Bytes JpegWithMarkerInScan() {
  Bytes jpeg = MakeJpeg(kWidth, kHeight, 3);
  std::size_t at = (ScanData(jpeg) + jpeg.size()) / 2;
  while (jpeg[at - 1] == 0xFF || jpeg[at] == 0xFF) ++at;
  jpeg[at] = 0xFF;
  jpeg[at + 1] = 0xD9;
  return jpeg;
}

Bytes Inserted(Bytes bytes, std::size_t at, const Bytes& more) {
  bytes.insert(bytes.begin() + static_cast<long>(at), more.begin(), more.end());
  return bytes;
}

// Zero bytes between the JFIF header and the next segment: the library skips them.
Bytes JpegPaddedBetweenSegments() {
  const Bytes jpeg = MakeJpeg(kWidth, kHeight, 3);
  const std::size_t afterJfif = 4 + static_cast<std::size_t>(jpeg[4] << 8 | jpeg[5]);
  return Inserted(jpeg, afterJfif, {0, 0, 0, 0});
}

// A progressive file is read to its end marker when it starts: zero bytes before it,
// more than the decoder takes in ahead of what it needs.
Bytes ProgressiveJpegPaddedBeforeItsEnd() {
  const Bytes jpeg = MakeJpeg(kWidth, kHeight, 3, 95, true);
  return Inserted(jpeg, jpeg.size() - 2, Bytes(32, 0));
}

// Bytes inside a scan's entropy-coded data, before its first restart marker: the
// decoder skips them, and with them whatever picture they held.
Bytes JpegWithBytesBeforeARestart() {
  const Bytes jpeg = EncodeJpeg(MakePixels(kWidth, kHeight, 3), kWidth, kHeight, 3, 95, false, 1);
  for (std::size_t at = ScanData(jpeg); at + 1 < jpeg.size(); ++at) {
    if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xD0) return Inserted(jpeg, at, {0x12, 0x34, 0x56});
  }
  return {};
}

// The first IDAT chunk: where its data starts, and how long it is.
std::pair<std::size_t, std::size_t> IdatOf(const Bytes& png) {
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::size_t length = static_cast<std::size_t>(png[at] << 24 | png[at + 1] << 16 |
                                                        png[at + 2] << 8 | png[at + 3]);
    if (std::equal(png.begin() + static_cast<long>(at + 4), png.begin() + static_cast<long>(at + 8),
                   "IDAT")) {
      return {at + 8, length};
    }
    at += 12 + length;
  }
  return {png.size(), 0};
}

void SetCrc(Bytes& png, std::size_t dataAt, std::size_t length) {
  const auto crc = static_cast<std::uint32_t>(
      crc32(crc32(0, nullptr, 0), png.data() + dataAt - 4, static_cast<uInt>(length + 4)));
  for (int i = 0; i < 4; ++i)
    png[dataAt + length + static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(crc >> (24 - 8 * i));
}

Bytes PngWithBrokenCrc() {
  Bytes png = MakePng(kWidth, kHeight, 3);
  const auto [at, length] = IdatOf(png);
  png[at + length] ^= 0x55;
  return png;
}

Bytes PngCutInData() {
  const Bytes png = MakePng(kWidth, kHeight, 3);
  const auto [at, length] = IdatOf(png);
  return Cut(png, at + length / 2);
}

// A reserved block type at the start of the compressed data, under a correct checksum:
// zlib itself refuses it.
Bytes PngWithBrokenCompression() {
  Bytes png = MakePng(kWidth, kHeight, 3);
  const auto [at, length] = IdatOf(png);
  png[at + 2] |= 0x06;
  SetCrc(png, at, length);
  return png;
}

// An uncompressed RGB TIFF whose one strip is only half there.
Bytes TiffCutInStrip() {
  Bytes out{'I', 'I', 42, 0};
  Put32(out, 8);
  const std::uint32_t stripBytes = kWidth * kHeight * 3;
  const std::uint32_t dataOffset = 8 + 2 + 9 * 12 + 4;
  const std::vector<std::array<std::uint32_t, 3>> entries{
      {256, 4, kWidth},     {257, 4, kHeight}, {258, 3, 8},       {259, 3, 1},         {262, 3, 2},
      {273, 4, dataOffset}, {277, 3, 3},       {278, 4, kHeight}, {279, 4, stripBytes}};
  Put16(out, static_cast<int>(entries.size()));
  for (const auto& [tag, type, value] : entries) {
    Put16(out, static_cast<int>(tag));
    Put16(out, static_cast<int>(type));
    Put32(out, 1);
    Put32(out, value);
  }
  Put32(out, 0);
  const Bytes pixels = MakePixels(kWidth, kHeight, 3);
  out.insert(out.end(), pixels.begin(), pixels.begin() + stripBytes / 2);
  return out;
}

class ConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/convert-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

  std::string Write(const std::string& name, const Bytes& bytes) const {
    const std::string path = PathOf(name);
    EXPECT_TRUE(WriteFile(path, bytes));
    return path;
  }

  Decoded ReadOutput(const std::string& path) const {
    const auto bytes = ReadFile(path);
    if (!bytes || bytes->size() < 2 || (*bytes)[0] != 0xFF || (*bytes)[1] != 0xD8) {
      ADD_FAILURE() << path << " is not a JPEG file";
      return {};
    }
    return DecodeRgb(*bytes);
  }

  std::string folder_;
};

// --- Sources recognised by content ------------------------------------------------

struct SourceCase {
  const char* name;
  const char* fileName;
  Bytes (*make)();
};

class ConvertSourceTest : public ConvertTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(ConvertSourceTest, ConvertsWithColoursInPlace) {
  const Bytes bytes = GetParam().make();
  const std::string source = Write(GetParam().fileName, bytes);
  const std::string target = PathOf("out.jpg");
  ASSERT_EQ(ConvertToJpeg(source, target, false, 95, true, 0), kConvertOk);
  const Decoded out = ReadOutput(target);
  EXPECT_EQ(out.components, 3);
  ExpectQuadrants(out);
  // The same bytes in memory give the same file, byte for byte.
  Bytes jpeg;
  ASSERT_EQ(ConvertToJpeg(bytes, jpeg, false, 95, true, 0), kConvertOk);
  EXPECT_EQ(jpeg, ReadFile(target));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ConvertSourceTest,
    ::testing::Values(
        SourceCase{"PngNamedJpg", "picture.jpg", [] { return MakePng(kWidth, kHeight, 3); }},
        SourceCase{"JpegNamedPng", "picture.png", [] { return MakeJpeg(kWidth, kHeight, 3); }},
        SourceCase{"ProgressiveJpeg", "picture.jpg",
                   [] { return MakeJpeg(kWidth, kHeight, 3, 95, true); }},
        SourceCase{"Bmp24NamedPng", "picture.png",
                   [] { return MakeBmp(Quadrants(kWidth, kHeight), {24}); }},
        SourceCase{"Bmp8", "picture.bmp", [] { return MakeBmp(Quadrants(kWidth, kHeight), {8}); }},
        SourceCase{"Png16", "picture.png", [] { return MakePng(kWidth, kHeight, 3, 16); }},
        SourceCase{"Tiff", "picture.tif", MakeTiff},
        SourceCase{"Pcx24", "picture.pcx",
                   [] { return MakePcx(Quadrants(kWidth, kHeight), "rgb24"); }},
        // Cameras pad between header segments, and some encoders before the end marker.
        SourceCase{"JpegPaddedBetweenSegments", "picture.jpg", JpegPaddedBetweenSegments},
        SourceCase{"ProgressiveJpegPaddedBeforeItsEnd", "picture.jpg",
                   ProgressiveJpegPaddedBeforeItsEnd},
        SourceCase{"JpegWithMetadata", "picture.jpg", MakeJpegWithMetadata},
        SourceCase{"GifNamedJpg", "picture.jpg", [] { return MakeGif(Quadrants(kWidth, kHeight)); }},
        // Its transparent corner strip shows white, as the picture loader shows it.
        SourceCase{"GifWithTransparentFrameEdge", "picture.gif",
                   [] { return MakeGif(Quadrants(kWidth - 2, kHeight), 7, kWidth, kHeight, 2, 0); }}),
    [](const auto& param) { return std::string(param.param.name); });

// The heavy decoders of other formats (libheif with its codecs, libwebp's demuxer) are
// opened only by a file that needs them: converting a JPEG, a PNG or a GIF leaves them
// out of the process. (libwebp itself comes with libtiff, which reads WebP-coded TIFFs.)
TEST_F(ConvertTest, ConvertingTheCommonFormatsLoadsNoHeavyDecoder) {
  Bytes jpeg;
  for (const Bytes& source : {MakeJpeg(kWidth, kHeight, 3), MakePng(kWidth, kHeight, 3),
                              MakeGif(Quadrants(kWidth, kHeight))}) {
    ASSERT_EQ(ConvertToJpeg(source, jpeg, false, 60, true, 0), kConvertOk);
  }
  std::ifstream maps("/proc/self/maps");
  const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(mapped.empty());
  for (const char* library : {"libheif", "libwebpdemux", "libde265", "libdav1d", "libaom"}) {
    EXPECT_EQ(mapped.find(library), std::string::npos) << library;
  }
}

// A grey source gives a grey JPEG of one component, as libjpeg's own cjpeg writes it:
// decoded, the same pixels as the three equal channels it used to be written as.
class ConvertGreyTest : public ConvertTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(ConvertGreyTest, GivesOneComponentWithThePixelsOfThreeEqualOnes) {
  const Bytes sourceBytes = GetParam().make();
  const std::string source = Write(GetParam().fileName, sourceBytes);
  const std::string target = PathOf("out.jpg");
  ASSERT_EQ(ConvertToJpeg(source, target, false, 90, true, 0), kConvertOk);
  const Decoded out = ReadOutput(target);
  EXPECT_EQ(out.components, 1);
  ASSERT_EQ(out.width, kWidth);
  ASSERT_EQ(out.height, kHeight);
  // The grey the encoder was fed, written the old way: three equal channels.
  ByteSource bytes(sourceBytes);
  const ConversionPicture fed = DecodeForConversion(bytes, false);
  ASSERT_EQ(fed.code, kConvertOk);
  ASSERT_EQ(fed.raster.channels, 1);
  Bytes rgb;
  for (const std::uint8_t grey : fed.raster.pixels) rgb.insert(rgb.end(), {grey, grey, grey});
  const Decoded threeChannels = DecodeRgb(EncodeJpeg(rgb, kWidth, kHeight, 3, 90));
  EXPECT_EQ(threeChannels.components, 3);
  EXPECT_EQ(out.rgb, threeChannels.rgb);
  // The ramp from left to right survives.
  EXPECT_LT(PixelAt(out, 2, 20).r + 60, PixelAt(out, 32, 20).r);
}

INSTANTIATE_TEST_SUITE_P(Formats, ConvertGreyTest,
                         ::testing::Values(SourceCase{"GreyJpeg", "grey.jpg",
                                                      [] { return MakeJpeg(kWidth, kHeight, 1); }},
                                           SourceCase{"GreyPng", "grey.png",
                                                      [] { return MakePng(kWidth, kHeight, 1); }}),
                         [](const auto& param) { return std::string(param.param.name); });

// --- Failures leave an existing target as it was -----------------------------------

struct FailureCase {
  const char* name;
  Bytes (*make)();
};

class ConvertUnreadableTest : public ConvertTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ConvertUnreadableTest, GivesMinus3AndKeepsTarget) {
  const std::string source = Write("source.jpg", GetParam().make());
  const std::string target = Write("target.jpg", TextBytes("keep me"));
  EXPECT_EQ(ConvertToJpeg(source, target, false, 60, true, 0), kConvertUnsupported);
  EXPECT_EQ(ReadFile(target), TextBytes("keep me"));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ConvertUnreadableTest,
    ::testing::Values(
        FailureCase{"Empty", [] { return Bytes{}; }},
        FailureCase{"Text", [] { return TextBytes("just some words, no picture at all\n"); }},
        FailureCase{"JpegCutInHeader", [] { return Cut(MakeJpeg(kWidth, kHeight, 3), 40); }},
        FailureCase{"BmpCutInHeader",
                    [] { return Cut(MakeBmp(Quadrants(kWidth, kHeight), {24}), 30); }},
        FailureCase{"PngCutInHeader", [] { return Cut(MakePng(kWidth, kHeight, 3), 20); }},
        FailureCase{"TiffCutInHeader", [] { return Cut(MakeTiff(), 6); }},
        FailureCase{"PcxCutInHeader",
                    [] { return Cut(MakePcx(Quadrants(kWidth, kHeight), "rgb24"), 60); }},
        FailureCase{"BmpWithoutPixels",
                    [] { return Cut(MakeBmp(Quadrants(kWidth, kHeight), {24}), 54); }}),
    [](const auto& param) { return std::string(param.param.name); });

// --- Pictures claiming more pixels than the program holds -----------------------------

// An RLE8 BMP of 163 bytes claiming 9 x 2,097,158 pixels: more rows than a JPEG can hold.
Bytes MakeRleBmpClaimingHugeHeight() {
  Bytes bmp = MakeBmp(Quadrants(9, 4), {8, 1});
  Set32(bmp, 22, 2097158);
  return bmp;
}

// The headers of a small picture of each format, claiming a larger size; the data
// stays that of the small picture.
Bytes MakePngClaimingWidth(std::uint32_t width) {
  Bytes png = MakePng(4, 4, 3);
  for (int i = 0; i < 4; ++i) png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
  return png;
}

Bytes MakeBmpClaimingSquare(std::int32_t side) {
  Bytes bmp = MakeBmp(Quadrants(4, 4), {24});
  Set32(bmp, 18, static_cast<std::uint32_t>(side));
  Set32(bmp, 22, static_cast<std::uint32_t>(side));
  return bmp;
}

Bytes MakeGifClaimingScreen(int side) { return MakeGif(Quadrants(4, 4), -1, side, side); }

Bytes MakePcxClaimingSquare(int side) {
  Bytes pcx = MakePcx(Quadrants(4, 4), "rgb24");
  const auto put16 = [&pcx](std::size_t at, int value) {
    pcx[at] = static_cast<std::uint8_t>(value);
    pcx[at + 1] = static_cast<std::uint8_t>(value >> 8);
  };
  put16(8, side - 1);   // the last column
  put16(10, side - 1);  // the last row
  put16(66, side);      // bytes per line of a plane
  return pcx;
}

class ConvertTooLargeTest : public ConvertTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ConvertTooLargeTest, SaysSoAndKeepsTarget) {
  const std::string source = Write("source.jpg", GetParam().make());
  const std::string target = Write("target.jpg", TextBytes("keep me"));
  EXPECT_EQ(ConvertToJpeg(source, target, false, 60, true, 0), kConvertTooLarge);
  EXPECT_EQ(ReadFile(target), TextBytes("keep me"));
}

INSTANTIATE_TEST_SUITE_P(Sources, ConvertTooLargeTest,
                         ::testing::Values(
                             FailureCase{"JpegClaiming20000x20000", MakeJpegClaimingHugeSize},
                             FailureCase{"RleBmpClaiming2097158Rows", MakeRleBmpClaimingHugeHeight},
                             FailureCase{"BmpClaiming70000Square",
                                         [] { return MakeBmpClaimingSquare(70000); }},
                             FailureCase{"TiffClaiming20000Square", MakeTiffClaimingHugeSize},
                             FailureCase{"PngClaiming70000Wide",
                                         [] { return MakePngClaimingWidth(70000); }},
                             FailureCase{"PngClaimingTwoBillionWide",
                                         [] { return MakePngClaimingWidth(0x7FFFFFFF); }},
                             FailureCase{"GifClaiming65535Square",
                                         [] { return MakeGifClaimingScreen(65535); }},
                             FailureCase{"PcxClaiming65535Square",
                                         [] { return MakePcxClaimingSquare(65535); }}),
                         [](const auto& param) { return std::string(param.param.name); });

// --- Damaged sources: nothing written ------------------------------------------------

class ConvertDamagedTest : public ConvertTest, public ::testing::WithParamInterface<FailureCase> {};

// The decoder would fill in what is missing (grey, or smeared rows); the conversion
// refuses instead, so a damaged photograph never replaces a good target.
TEST_P(ConvertDamagedTest, GivesMinus10AndWritesNothing) {
  const std::string source = Write("source.jpg", GetParam().make());
  const std::string target = Write("target.jpg", TextBytes("keep me"));
  EXPECT_EQ(ConvertToJpeg(source, target, false, 60, true, 0), kConvertDamaged);
  EXPECT_EQ(ReadFile(target), TextBytes("keep me"));
  EXPECT_EQ(ConvertToJpeg(source, PathOf("new.jpg"), false, 60, true, 0), kConvertDamaged);
  EXPECT_FALSE(PathExists(PathOf("new.jpg")));
  Bytes jpeg;
  EXPECT_EQ(ConvertToJpeg(GetParam().make(), jpeg, false, 60, true, 0), kConvertDamaged);
  EXPECT_TRUE(jpeg.empty());
  // Nothing is left behind beside them either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            2);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ConvertDamagedTest,
    ::testing::Values(FailureCase{"JpegCutInScan", [] { return JpegCutInScan(false); }},
                      FailureCase{"ProgressiveJpegCutInScan", [] { return JpegCutInScan(true); }},
                      FailureCase{"JpegWithMarkerInScan", JpegWithMarkerInScan},
                      FailureCase{"JpegWithBytesBeforeARestart", JpegWithBytesBeforeARestart},
                      FailureCase{"PngWithBrokenCrc", PngWithBrokenCrc},
                      FailureCase{"PngCutInData", PngCutInData},
                      FailureCase{"PngWithBrokenCompression", PngWithBrokenCompression},
                      FailureCase{"TiffCutInStrip", TiffCutInStrip}),
    [](const auto& param) { return std::string(param.param.name); });

// --- What is no regular file, or cannot be read --------------------------------------

struct SourceFileCase {
  const char* name;
  bool (*make)(const std::string& path);
  std::int32_t result;
};

class ConvertSourceFileTest : public ConvertTest,
                              public ::testing::WithParamInterface<SourceFileCase> {};

TEST_P(ConvertSourceFileTest, IsReportedAndTheTargetKept) {
  const std::string source = PathOf("x.jpg");
  ASSERT_TRUE(GetParam().make(source));
  const std::string target = Write("target.jpg", TextBytes("keep me"));
  EXPECT_EQ(ConvertToJpeg(source, target, false, 60, true, 0), GetParam().result);
  EXPECT_EQ(ReadFile(target), TextBytes("keep me"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ConvertSourceFileTest,
    ::testing::Values(
        SourceFileCase{"Folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; },
                       kConvertUnsupported},
        SourceFileCase{"LinkToNothing",
                       [](const std::string& p) { return ::symlink("nowhere", p.c_str()) == 0; },
                       kConvertNoSource},
        // The name is there, but no file can be opened through it.
        SourceFileCase{"LoopOfLinks",
                       [](const std::string& p) {
                         return ::symlink((p + "2").c_str(), p.c_str()) == 0 &&
                                ::symlink(p.c_str(), (p + "2").c_str()) == 0;
                       },
                       kConvertUnreadable}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ConvertTest, SourceWithoutReadPermissionIsUnreadable) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads any file";
  const std::string source = Write("locked.png", MakePng(kWidth, kHeight, 3));
  ASSERT_EQ(::chmod(source.c_str(), 0), 0);
  EXPECT_EQ(ConvertToJpeg(source, PathOf("out.jpg"), false, 60, true, 0), kConvertUnreadable);
}

// --- Arguments ---------------------------------------------------------------------

struct ArgumentCase {
  const char* name;
  bool emptySource;
  bool emptyTarget;
  bool missingSource;
  int quality;
  int smoothing;
  std::int32_t result;
};

class ConvertArgumentTest : public ConvertTest,
                            public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(ConvertArgumentTest, ChecksArgumentsBeforeReading) {
  const ArgumentCase& c = GetParam();
  const std::string source =
      c.missingSource ? PathOf("missing.png") : Write("source.png", MakePng(kWidth, kHeight, 3));
  const std::string target = Write("target.jpg", TextBytes("keep me"));
  EXPECT_EQ(ConvertToJpeg(c.emptySource ? "" : source, c.emptyTarget ? "" : target, false,
                          c.quality, true, c.smoothing),
            c.result);
  if (c.result == kConvertOk) {
    const Decoded out = ReadOutput(target);  // at quality 1 the colours are rough
    EXPECT_EQ(out.width, kWidth);
    EXPECT_EQ(out.height, kHeight);
  } else {
    EXPECT_EQ(ReadFile(target), TextBytes("keep me"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, ConvertArgumentTest,
    ::testing::Values(
        ArgumentCase{"Quality0", false, false, false, 0, 0, kConvertBadParameter},
        ArgumentCase{"Quality101", false, false, false, 101, 0, kConvertBadParameter},
        ArgumentCase{"SmoothingMinus1", false, false, false, 60, -1, kConvertBadParameter},
        ArgumentCase{"Smoothing101", false, false, false, 60, 101, kConvertBadParameter},
        ArgumentCase{"EmptySource", true, false, false, 60, 0, kConvertBadParameter},
        ArgumentCase{"EmptyTarget", false, true, false, 60, 0, kConvertBadParameter},
        ArgumentCase{"BadQualityBeforeMissingSource", false, false, true, 0, 0,
                     kConvertBadParameter},
        ArgumentCase{"MissingSource", false, false, true, 60, 0, kConvertNoSource},
        ArgumentCase{"Quality1", false, false, false, 1, 0, kConvertOk},
        ArgumentCase{"Quality100", false, false, false, 100, 0, kConvertOk},
        ArgumentCase{"Smoothing100", false, false, false, 60, 100, kConvertOk}),
    [](const auto& param) { return std::string(param.param.name); });

// --- Targets -----------------------------------------------------------------------

TEST_F(ConvertTest, ConvertsInPlace) {
  const std::string path = Write("photo.png", MakePng(kWidth, kHeight, 3));
  ASSERT_EQ(ConvertToJpeg(path, path, false, 80, true, 0), kConvertOk);
  ExpectQuadrants(ReadOutput(path));
}

TEST_F(ConvertTest, TargetInMissingFolderCannotBeWrittenAndTheFolderIsNotMade) {
  const Bytes png = MakePng(kWidth, kHeight, 3);
  const std::string source = Write("photo.png", png);
  EXPECT_EQ(ConvertToJpeg(source, PathOf("no-such-folder/out.jpg"), false, 60, true, 0),
            kConvertCannotWrite);
  EXPECT_EQ(ReadFile(source), png);
  EXPECT_FALSE(PathExists(PathOf("no-such-folder")));
}

TEST_F(ConvertTest, TargetThatIsAFolderCannotBeWrittenAndStays) {
  const std::string source = Write("photo.png", MakePng(kWidth, kHeight, 3));
  ASSERT_EQ(::mkdir(PathOf("out.jpg").c_str(), 0700), 0);
  EXPECT_EQ(ConvertToJpeg(source, PathOf("out.jpg"), false, 60, true, 0), kConvertCannotWrite);
  EXPECT_TRUE(std::filesystem::is_directory(PathOf("out.jpg")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(ConvertTest, TargetInReadOnlyFolderCannotBeWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into any folder";
  const std::string source = Write("photo.png", MakePng(kWidth, kHeight, 3));
  const std::string folder = PathOf("locked");
  ASSERT_EQ(::mkdir(folder.c_str(), 0500), 0);
  EXPECT_EQ(ConvertToJpeg(source, folder + "/out.jpg", false, 60, true, 0), kConvertCannotWrite);
  ::chmod(folder.c_str(), 0700);
}

TEST_F(ConvertTest, FailedInPlaceConversionKeepsSource) {
  const Bytes damaged = JpegCutInScan(false);
  const std::string path = Write("photo.jpg", damaged);
  EXPECT_EQ(ConvertToJpeg(path, path, false, 60, true, 0), kConvertDamaged);
  EXPECT_EQ(ReadFile(path), damaged);
  // Nothing is left behind beside it either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(ConvertTest, BytesInMemoryAreCheckedAsAFileIs) {
  Bytes jpeg{1, 2, 3};
  EXPECT_EQ(ConvertToJpeg(MakePng(kWidth, kHeight, 3), jpeg, false, 0, true, 0),
            kConvertBadParameter);
  EXPECT_TRUE(jpeg.empty());
  EXPECT_EQ(ConvertToJpeg(Bytes{}, jpeg, false, 60, true, 0), kConvertUnsupported);
  EXPECT_EQ(ConvertToJpeg(Cut(MakeJpeg(kWidth, kHeight, 3), 40), jpeg, false, 60, true, 0),
            kConvertUnsupported);
  EXPECT_TRUE(jpeg.empty());
}

// The drawing surface converted straight gives the file that converting its read-back
// BMP gives: what a redraw used to write and convert.
TEST_F(ConvertTest, SurfaceGivesTheJpegOfItsReadBackBitmap) {
  Surface surface;
  ASSERT_TRUE(surface.SetSurfaceSize(kWidth, kHeight));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Rgb c = QuadrantColour(x, y, kWidth, kHeight);
      surface.pixels()[y * kWidth + x] =
          0xFF000000u | static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | (c.b + x % 7));
    }
  }
  const std::string bmp = Write("redrawn.png", surface.ReadBackBitmap(0, 0));
  for (const bool grey : {false, true}) {
    SCOPED_TRACE(grey ? "grey" : "colour");
    ASSERT_EQ(ConvertToJpeg(bmp, PathOf("old.jpg"), grey, 60, true, 0), kConvertOk);
    ASSERT_EQ(ConvertToJpeg(surface, PathOf("new.jpg"), grey, 60, true, 0), kConvertOk);
    EXPECT_EQ(ReadFile(PathOf("new.jpg")), ReadFile(PathOf("old.jpg")));
  }
  EXPECT_EQ(ConvertToJpeg(surface, PathOf("new.jpg"), false, 101, true, 0), kConvertBadParameter);
  EXPECT_EQ(ConvertToJpeg(surface, PathOf("missing/new.jpg"), false, 60, true, 0),
            kConvertCannotWrite);
}

TEST_F(ConvertTest, GreyOutputHasOneComponent) {
  const std::string source = Write("colour.jpg", MakeJpeg(kWidth, kHeight, 3));
  const std::string target = PathOf("out.jpg");
  ASSERT_EQ(ConvertToJpeg(source, target, true, 90, true, 0), kConvertOk);
  const Decoded out = ReadOutput(target);
  EXPECT_EQ(out.components, 1);
  ASSERT_EQ(out.width, kWidth);
  // Red is darker than yellow in grey, as the eye sees it.
  EXPECT_LT(PixelAt(out, 8, 9).r + 40, PixelAt(out, 26, 29).r);
}

// --- The file written ----------------------------------------------------------------

struct Segment {
  int marker;
  Bytes payload;
};

// SOI, then each marker segment up to and including SOS, then the entropy-coded data
// (stuffed FF 00 only, no restart markers), then EOI ending the file.
std::vector<Segment> ParseJpeg(const Bytes& file) {
  std::vector<Segment> segments;
  if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) return segments;
  segments.push_back({0xD8, {}});
  std::size_t at = 2;
  while (at + 4 <= file.size() && file[at] == 0xFF) {
    const int marker = file[at + 1];
    const std::size_t length = static_cast<std::size_t>(file[at + 2] << 8 | file[at + 3]);
    if (length < 2 || at + 2 + length > file.size()) return {};
    segments.push_back({marker, Bytes(file.begin() + static_cast<long>(at + 4),
                                      file.begin() + static_cast<long>(at + 2 + length))});
    at += 2 + length;
    if (marker == 0xDA) break;
  }
  for (; at + 1 < file.size(); ++at) {
    if (file[at] != 0xFF) continue;
    if (file[at + 1] == 0x00) {
      ++at;
      continue;
    }
    segments.push_back({file[at + 1], {}});
    if (at + 2 != file.size()) segments.push_back({-1, {}});  // something after EOI
    break;
  }
  return segments;
}

struct MarkerCase {
  const char* name;
  bool grey;
  int quality;
  bool optimised;
  int firstLuminanceStep;  // the first entry of the luminance quantisation table
};

class ConvertMarkerTest : public ConvertTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(ConvertMarkerTest, WritesBaselineJfifWithNothingElse) {
  const MarkerCase& c = GetParam();
  const std::string source = Write("source.jpg", MakeJpegWithMetadata());
  const std::string target = PathOf("out.jpg");
  ASSERT_EQ(ConvertToJpeg(source, target, c.grey, c.quality, c.optimised, 0), kConvertOk);
  const std::vector<Segment> segments = ParseJpeg(ReadFile(target).value_or(Bytes{}));
  ASSERT_GE(segments.size(), 6u);

  EXPECT_EQ(segments.front().marker, 0xD8);
  EXPECT_EQ(segments[1].marker, 0xE0);
  EXPECT_EQ(Bytes(segments[1].payload.begin(), segments[1].payload.begin() + 5),
            (Bytes{'J', 'F', 'I', 'F', 0}));
  EXPECT_EQ(segments.back().marker, 0xD9);
  int sof = 0, sos = 0, dqt = 0, dht = 0;
  for (std::size_t i = 2; i + 1 < segments.size(); ++i) {
    const Segment& s = segments[i];
    switch (s.marker) {
      case 0xDB:
        ++dqt;
        // 8-bit steps only (baseline), the luminance table first.
        EXPECT_EQ(s.payload[0] >> 4, 0);
        if (dqt == 1) {
          EXPECT_EQ(s.payload[1], c.firstLuminanceStep);
        }
        break;
      case 0xC0: {
        ++sof;
        const int components = s.payload[5];
        EXPECT_EQ(s.payload[0], 8);
        EXPECT_EQ(s.payload[1] << 8 | s.payload[2], kHeight);
        EXPECT_EQ(s.payload[3] << 8 | s.payload[4], kWidth);
        ASSERT_EQ(components, c.grey ? 1 : 3);
        // Luma at full resolution, both chroma components halved each way (4:2:0).
        EXPECT_EQ(s.payload[7], c.grey ? 0x11 : 0x22);
        if (!c.grey) {
          EXPECT_EQ(s.payload[10], 0x11);
          EXPECT_EQ(s.payload[13], 0x11);
        }
        break;
      }
      case 0xC4:
        ++dht;
        break;
      case 0xDA:
        ++sos;
        EXPECT_EQ(i, segments.size() - 2) << "the single scan runs to the end";
        break;
      default:
        ADD_FAILURE() << "unexpected marker " << std::hex << s.marker;
    }
  }
  EXPECT_EQ(sof, 1);
  EXPECT_EQ(sos, 1);
  EXPECT_EQ(dqt, c.grey ? 1 : 2);
  EXPECT_EQ(dht, c.grey ? 2 : 4);
}

INSTANTIATE_TEST_SUITE_P(Settings, ConvertMarkerTest,
                         // Quality 60 scales the standard tables by 80 % (16 -> 13); quality 1
                         // would scale them 50 times and is held at the baseline limit of 255.
                         ::testing::Values(MarkerCase{"Quality60Optimised", false, 60, true, 13},
                                           MarkerCase{"Quality60Standard", false, 60, false, 13},
                                           MarkerCase{"Quality1", false, 1, true, 255},
                                           MarkerCase{"Quality100", false, 100, true, 1},
                                           MarkerCase{"GreyOutput", true, 60, true, 13}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bj::imaging
