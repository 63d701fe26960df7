/*
 * Checks that a photograph's Exif, XMP, IPTC and ICC data survive being read from a JPEG, adapted
 * for an output and written into a new one. Sample() supplies all four kinds; the reading tests
 * place them in a JPEG through the picture writers and compare what ReadPhotoSegments returns. The
 * writing tests go the other way through EncodeWith(), then inspect the list of markers and read
 * the result back. The profile has a table of cases of its own, because it may be split over
 * several markers and must be joined again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/jpeg/jpeg_markers.h"
#include "imaging/metadata/photo_info_editor.h"
#include "imaging/metadata/photo_segments.h"
#include "tests/imaging/picture_writers.h"

namespace bj::imaging {
namespace {

using picture_writers::Marker;

constexpr int kApp1 = JPEG_APP0 + 1;
constexpr int kApp2 = JPEG_APP0 + 2;
constexpr int kApp13 = JPEG_APP0 + 13;

// Bytes of no particular meaning, long enough to need three APP2 chunks.
Bytes LargeProfile() {
  // A marker holds at most 65533 bytes, 14 of them the ICC chunk header, so two chunks carry
  // 131038 bytes and the rest needs a third.
  Bytes profile(150000);
  // i * 7 alone would repeat every 256 bytes; the slower i / 251 term makes the stretches differ,
  // so chunks joined in the wrong order show up.
  for (std::size_t i = 0; i < profile.size(); ++i)
    profile[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return profile;
}

// Orientation 6 and the thumbnail give SegmentsForOutput something to change, and the two IPTC
// segments differ so that their order can be checked.
PhotoSegments Sample() {
  PhotoSegments segments;
  segments.exif = picture_writers::MakeExif(6, 3000);
  segments.xmp = picture_writers::XmpSegment("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
  segments.iptc = {picture_writers::IptcSegment("8BIM\x04\x04 first"),
                   picture_writers::IptcSegment("8BIM\x04\x04 second")};
  segments.icc = LargeProfile();
  return segments;
}

const std::vector<std::uint8_t> kGrey = {128};

TEST(PhotoSegments, CollectedFromWhatLibjpegWrote) {
  const PhotoSegments want = Sample();
  // APP1, APP2 and APP13 are shared by several kinds of data, so the reader has to go by the
  // signature: the extended XMP, MPF and Adobe markers must not end up in the result.
  const std::vector<Marker> markers = {
      {kApp1, want.exif},
      {kApp1, picture_writers::Signed("http://ns.adobe.com/xmp/extension/", 35, "more")},
      {kApp1, want.xmp},
      {kApp2, picture_writers::Signed("MPF", 4, "pictures")},
      {kApp13, want.iptc[0]},
      {JPEG_APP0 + 14, picture_writers::Signed("Adobe", 5, "xxxxxxx")},
      {kApp13, want.iptc[1]},
  };
  const PhotoSegments got =
      ReadPhotoSegments(picture_writers::MakeSolidJpeg(9, 7, 1, kGrey, markers, want.icc));
  EXPECT_EQ(got.exif, want.exif);
  EXPECT_EQ(got.xmp, want.xmp);
  EXPECT_EQ(got.iptc, want.iptc);
  EXPECT_EQ(got.icc, want.icc);
}

TEST(PhotoSegments, PlainJpegAndNonJpegHaveNone) {
  EXPECT_TRUE(ReadPhotoSegments(picture_writers::MakeSolidJpeg(9, 7, 3, {1, 2, 3})).empty());
  EXPECT_TRUE(ReadPhotoSegments({}).empty());
  const Bytes text = {'n', 'o', ' ', 'j', 'p', 'e', 'g'};
  EXPECT_TRUE(ReadPhotoSegments(text).empty());
  Bytes cut =
      picture_writers::MakeSolidJpeg(9, 7, 1, kGrey, {{kApp1, picture_writers::MakeExif(6)}});
  // Exif that is cut off must be left out altogether, not returned in part.
  cut.resize(40);  // inside the Exif segment
  EXPECT_TRUE(ReadPhotoSegments(cut).empty());
}

// An ICC chunk as the ICC format lays it into APP2: number, count, data.
Marker IccChunk(int number, int count, const std::string& data) {
  // The signature is eleven letters and a closing zero, hence 12; the two bytes after it complete
  // the 14-byte chunk header.
  Bytes bytes = picture_writers::Signed("ICC_PROFILE", 12, "");
  bytes.push_back(static_cast<std::uint8_t>(number));
  bytes.push_back(static_cast<std::uint8_t>(count));
  bytes.insert(bytes.end(), data.begin(), data.end());
  return {kApp2, bytes};
}

struct ChunkCase {
  const char* name;
  std::vector<Marker> chunks;
  std::string profile;  // empty: no profile
};

class IccChunks : public testing::TestWithParam<ChunkCase> {};

// A set of chunks that is not complete and consistent gives an empty profile, not the part that
// could be joined.
TEST_P(IccChunks, JoinOnlyIntoOneWhole) {
  const PhotoSegments got =
      ReadPhotoSegments(picture_writers::MakeSolidJpeg(8, 8, 1, kGrey, GetParam().chunks));
  EXPECT_EQ(std::string(got.icc.begin(), got.icc.end()), GetParam().profile);
}

// Chunks count from 1, so number 0 and number 2 of 1 are both invalid. HeaderCut ends after the
// number, with no count byte to read.
INSTANTIATE_TEST_SUITE_P(
    PhotoSegments, IccChunks,
    testing::Values(
        ChunkCase{"InOrder", {IccChunk(1, 2, "abc"), IccChunk(2, 2, "def")}, "abcdef"},
        ChunkCase{"OutOfOrder", {IccChunk(2, 2, "def"), IccChunk(1, 2, "abc")}, "abcdef"},
        ChunkCase{"Missing", {IccChunk(1, 3, "abc"), IccChunk(3, 3, "ghi")}, ""},
        ChunkCase{"Repeated", {IccChunk(1, 2, "abc"), IccChunk(1, 2, "abc")}, ""},
        ChunkCase{"CountsDisagree", {IccChunk(1, 2, "abc"), IccChunk(2, 3, "def")}, ""},
        ChunkCase{"NumberZero", {IccChunk(0, 1, "abc")}, ""},
        ChunkCase{"NumberBeyondCount", {IccChunk(2, 1, "abc")}, ""},
        ChunkCase{"HeaderCut", {{kApp2, picture_writers::Signed("ICC_PROFILE", 12, "\x01")}}, ""}),
    [](const testing::TestParamInfo<ChunkCase>& param) { return param.param.name; });

TEST(PhotoSegments, OutputKeepsProfileOnlyForUnconvertedPixels) {
  const PhotoSegments source = Sample();
  for (bool converted : {false, true}) {
    const PhotoSegments kept = SegmentsForOutput(source, {30, 20, converted});
    // The Exif must be exactly what DescribeOutput makes of it for the same output; the two checks
    // below make sure that this really is upright and without a thumbnail.
    EXPECT_EQ(kept.exif, DescribeOutput(source.exif, {}, {30, 20, converted}).exif);
    EXPECT_EQ(picture_writers::ReadExif(kept.exif).orientation, 1);
    EXPECT_EQ(picture_writers::ReadExif(kept.exif).thumbnailBytes, 0u);
    EXPECT_EQ(kept.xmp, source.xmp);
    EXPECT_EQ(kept.iptc, source.iptc);
    // The profile describes the source's colours, so it would be wrong for pixels that have been
    // converted.
    EXPECT_EQ(kept.icc.empty(), converted);
  }
  EXPECT_TRUE(SegmentsForOutput(PhotoSegments{}, {30, 20, false}).empty());
}

// An encoder as the program's: WritePhotoSegments between starting and the first row.
Bytes EncodeWith(const PhotoSegments& segments) {
  // One row of 16 grey samples, handed out again for each of the 8 rows.
  const std::vector<std::uint8_t> row(16, 77);
  return picture_writers::EncodeJpeg(
      16, 8, 1, 75, [&](int) { return row.data(); },
      [&](j_compress_ptr info) { WritePhotoSegments(info, segments); });
}

// libjpeg's own reader of a profile, to check the chunks the program writes.
Bytes LibjpegProfile(const Bytes& jpeg) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  // libjpeg discards APP2 unless told to save it, and this must be set before the header is read.
  jpeg_save_markers(&info, kApp2, 0xFFFF);
  jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&info, TRUE);
  JOCTET* data = nullptr;
  unsigned int size = 0;
  Bytes profile;
  if (jpeg_read_icc_profile(&info, &data, &size)) profile.assign(data, data + size);
  // libjpeg allocates the profile with malloc and leaves it to the caller; without a profile data
  // is still null, which free accepts.
  std::free(data);
  jpeg_destroy_decompress(&info);
  return profile;
}

TEST(PhotoSegments, WrittenRightAfterTheJfifHeaderInOrder) {
  const PhotoSegments segments = Sample();
  const Bytes jpeg = EncodeWith(segments);
  const std::vector<Marker> markers = picture_writers::ListMarkers(jpeg);
  // One JFIF header, Exif, XMP, three ICC chunks and two IPTC segments make eight.
  ASSERT_GE(markers.size(), 8u);
  EXPECT_EQ(markers[0].code, JPEG_APP0);
  EXPECT_EQ(markers[1].code, kApp1);
  EXPECT_EQ(markers[1].data, segments.exif);
  EXPECT_EQ(markers[2].code, kApp1);
  EXPECT_EQ(markers[2].data, segments.xmp);
  for (int i = 3; i < 6; ++i) EXPECT_EQ(markers[i].code, kApp2) << i;
  EXPECT_EQ(markers[6].code, kApp13);
  EXPECT_EQ(markers[6].data, segments.iptc[0]);
  EXPECT_EQ(markers[7].code, kApp13);
  EXPECT_EQ(markers[7].data, segments.iptc[1]);

  EXPECT_EQ(LibjpegProfile(jpeg), segments.icc);
  const PhotoSegments read = ReadPhotoSegments(jpeg);
  EXPECT_EQ(read.exif, segments.exif);
  EXPECT_EQ(read.xmp, segments.xmp);
  EXPECT_EQ(read.iptc, segments.iptc);
  EXPECT_EQ(read.icc, segments.icc);
}

TEST(PhotoSegments, NothingToKeepWritesNoMarker) {
  const std::vector<Marker> markers = picture_writers::ListMarkers(EncodeWith(PhotoSegments{}));
  ASSERT_FALSE(markers.empty());
  EXPECT_EQ(markers[0].code, JPEG_APP0);
  // APP0 to APP15 are the application markers; past libjpeg's own JFIF header none may appear.
  for (std::size_t i = 1; i < markers.size(); ++i) {
    EXPECT_TRUE(markers[i].code < JPEG_APP0 || markers[i].code > JPEG_APP0 + 15) << i;
  }
}

TEST(PhotoSegments, SegmentTooLongForAMarkerIsLeftOut) {
  PhotoSegments segments;
  segments.exif = picture_writers::MakeExif(1);
  // A marker's 16-bit length counts its own two bytes, so 70000 bytes cannot fit; the Exif beside
  // it must still be written.
  segments.xmp = picture_writers::XmpSegment(std::string(70000, 'x'));
  const PhotoSegments read = ReadPhotoSegments(EncodeWith(segments));
  EXPECT_EQ(read.exif, segments.exif);
  EXPECT_TRUE(read.xmp.empty());
}

}  // namespace
}  // namespace bj::imaging
