// The worker program, run as the main program runs it, on real files.
#include <gtest/gtest.h>
#include <exiv2/exiv2.hpp>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include "imaging/convert/convert.h"
#include "imaging/draw/picture.h"
#include "imaging/draw/redraw.h"
#include "imaging/jpeg/jpeg_markers.h"
#include "imaging/jpeg/jpeg_reader.h"
#include "imaging/metadata/photo_segments.h"
#include "platform/result_lock.h"
#include "tests/imaging/picture_writers.h"
#include "tests/worker/worker_harness.h"
#include "worker/job_rules.h"
#include "worker/worker_run.h"

namespace {

using namespace worker_harness;
using bj::worker::JobParameters;

// --- The program --------------------------------------------------------------------

class Worker : public WorkerTest {};

TEST_F(Worker, WithoutAnArgumentEndsAtOnceTouchingNothing) {
  bj::ChildProcess child = Start(std::vector<bj::Text>{});
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(Box(), "");
  EXPECT_TRUE(Listing(out_).empty());
  EXPECT_EQ(Listing(env_.folder()), std::vector<std::string>{"box-" + std::to_string(kBox)});
}

TEST_F(Worker, AnArgumentThatIsNoJobEndsWithMinusOneAndNoLine) {
  // "not{|}a{|}job" has three fields; the others are no base64 of ten fields at all.
  for (const char* argument : {"bm90e3x9YXt8fWpvYg==", "", "!!!!", "5L2g5aW9"}) {
    bj::ChildProcess child = Start(std::vector<bj::Text>{argument});
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.Wait(), 255) << argument;
  }
  EXPECT_EQ(Box(), "");
  EXPECT_TRUE(Listing(out_).empty());
}

TEST_F(Worker, FurtherArgumentsAreIgnored) {
  WriteBytes(in_ + "a.png", Picture(Kind::kPng, 64, 48));
  JobParameters job = Job(in_ + "a.png");
  bj::ChildProcess child = Start(std::vector<bj::Text>{*bj::worker::EncodeJob(job), "more", "x"});
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(Box(), SuccessLine(7, out_ + "a.jpg"));
}

struct SizeCase {
  const char* name;
  Kind kind;
  int width, height;
  bool resize, keepAspect;
  int maxWidth, maxHeight;
  Size expected;
  const char* fileName = nullptr;  // when not named by its kind
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class WorkerSizes : public WorkerTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(WorkerSizes, ConvertsAtTheRightSizeAndReportsTheKilobytes) {
  const SizeCase c = GetParam();
  if (c.kind == Kind::kHeic && !picture_writers::CanEncodeHeif(heif_compression_HEVC)) {
    GTEST_SKIP() << "libheif on this machine has no HEVC encoder";
  }
  const std::string name = c.fileName != nullptr ? c.fileName : PictureName("p", c.kind);
  WriteBytes(in_ + name, Picture(c.kind, c.width, c.height));
  JobParameters job = Job(in_ + name);
  job.resize = c.resize;
  job.keepAspect = c.keepAspect;
  job.maxWidth = c.maxWidth;
  job.maxHeight = c.maxHeight;
  ASSERT_EQ(Run(job), 0);
  EXPECT_EQ(JpegSize(out_ + "p.jpg"), c.expected);
  EXPECT_EQ(Box(), SuccessLine(7, out_ + "p.jpg"));
  // The redrawn picture stays in memory: the save folder gets the JPEG alone.
  EXPECT_EQ(Listing(out_), std::vector<std::string>{"p.jpg"});
  // Upright and not mirrored: the top left quadrant keeps its colour (where the picture
  // is high enough for chroma coding to leave a quadrant's middle alone).
  if (c.expected.height >= 16) {
    const picture_writers::Decoded out = picture_writers::DecodeRgb(ReadBytes(out_ + "p.jpg"));
    const picture_writers::Rgb corner = picture_writers::PixelAt(out, out.width / 4, out.height / 4);
    EXPECT_NEAR(corner.r, picture_writers::kQuadrantColours[0].r, 16);
    EXPECT_NEAR(corner.g, picture_writers::kQuadrantColours[0].g, 16);
    EXPECT_NEAR(corner.b, picture_writers::kQuadrantColours[0].b, 16);
  }
  EXPECT_EQ(ReadBytes(in_ + name), Picture(c.kind, c.width, c.height));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkerSizes,
    testing::Values(
        SizeCase{"NoResizeOwnSize", Kind::kPng, 1000, 1000, false, true, 800, 600, {1000, 1000}},
        SizeCase{"KeepAspect4000x3000", Kind::kJpeg, 4000, 3000, true, true, 800, 600, {800, 600}},
        SizeCase{"KeepAspect3000x2000At1000",
                 Kind::kJpeg,
                 3000,
                 2000,
                 true,
                 true,
                 1000,
                 600,
                 {1000, 667}},
        SizeCase{"TallButNotTooWide", Kind::kJpeg, 800, 5000, true, true, 800, 600, {800, 5000}},
        SizeCase{"Stretched1000x1000", Kind::kPng, 1000, 1000, true, false, 800, 600, {800, 600}},
        SizeCase{
            "NarrowAndTallNotStretched", Kind::kPng, 700, 3000, true, false, 800, 600, {700, 3000}},
        SizeCase{"NoMaximumWidth", Kind::kPng, 300, 200, true, true, 0, 600, {300, 200}},
        SizeCase{"HeightWouldRoundToZero", Kind::kPng, 2000, 2, true, true, 100, 600, {2000, 2}},
        // libtiff is opened by the worker only when it meets a TIFF.
        SizeCase{"Tiff1600x1200", Kind::kTiff, 1600, 1200, false, true, 800, 600, {1600, 1200}},
        SizeCase{"Tiff35x39", Kind::kTiff, 35, 39, false, true, 800, 600, {35, 39}},
        // Every reader, with a resize and without: the size known for the rules, the
        // picture decoded once, whatever the file is named.
        SizeCase{"TiffOwnSize", Kind::kTiff, 480, 320, false, true, 200, 600, {480, 320}},
        SizeCase{"TiffResized", Kind::kTiff, 480, 320, true, true, 200, 600, {200, 133}},
        SizeCase{"GifNamedJpgOwnSize", Kind::kGif, 480, 320, false, true, 200, 600, {480, 320},
                 "p.jpg"},
        SizeCase{"GifResized", Kind::kGif, 480, 320, true, true, 200, 600, {200, 133}},
        SizeCase{"BmpOwnSize", Kind::kBmp, 480, 320, false, true, 200, 600, {480, 320}},
        SizeCase{"BmpResizedToAFixedHeight", Kind::kBmp, 480, 320, true, false, 200, 100,
                 {200, 100}},
        SizeCase{"HeicOwnSize", Kind::kHeic, 480, 320, false, true, 200, 600, {480, 320}},
        SizeCase{"HeicResized", Kind::kHeic, 480, 320, true, true, 200, 600, {200, 133}},
        SizeCase{"WebpNotWideEnoughToResize", Kind::kWebp, 480, 320, true, true, 600, 600,
                 {480, 320}},
        SizeCase{"WebpResized", Kind::kWebp, 480, 320, true, true, 200, 600, {200, 133}}),
    [](const testing::TestParamInfo<SizeCase>& param) { return param.param.name; });

// A resized batch of PNGs into a folder of its own: nothing but JPEGs arrive, and a real
// PNG already there under a source's name is not touched.
TEST_F(Worker, AResizedPngBatchLeavesOnlyJpegsAndASameNamedPngAlone) {
  for (const char* name : {"garden.png", "pond.png"}) {
    WriteBytes(in_ + name, Picture(Kind::kPng, 1600, 1200));
  }
  const std::vector<std::uint8_t> theirs = picture_writers::MakePng(40, 30, 4, 8, 128);
  WriteBytes(out_ + "garden.png", theirs);
  for (const char* name : {"garden.png", "pond.png"}) ASSERT_EQ(Run(Job(in_ + name)), 0);
  EXPECT_EQ(Listing(out_), (std::vector<std::string>{"garden.jpg", "garden.png", "pond.jpg"}));
  EXPECT_EQ(ReadBytes(out_ + "garden.png"), theirs);
  EXPECT_EQ(JpegSize(out_ + "garden.jpg"), (Size{800, 600}));
  EXPECT_EQ(JpegSize(out_ + "pond.jpg"), (Size{800, 600}));
  EXPECT_EQ(Box(), SuccessLine(7, out_ + "garden.jpg") + SuccessLine(7, out_ + "pond.jpg"));
}

TEST_F(Worker, ARedrawnJpegLeavesOnlyItsJpeg) {
  for (const char* name : {"b.jpg", "c.JPG"}) {
    WriteBytes(in_ + name, Picture(Kind::kJpeg, 1600, 1200));
    ASSERT_EQ(Run(Job(in_ + name)), 0);
  }
  EXPECT_EQ(Listing(out_), (std::vector<std::string>{"b.jpg", "c.jpg"}));
  EXPECT_EQ(JpegSize(out_ + "b.jpg"), (Size{800, 600}));
  EXPECT_EQ(JpegSize(out_ + "c.jpg"), (Size{800, 600}));
}

struct NameCase {
  const char* name;
  std::string source;  // GB18030, as the main program holds it
  std::string target;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class WorkerNames : public WorkerTest, public testing::WithParamInterface<NameCase> {};

TEST_P(WorkerNames, TheTargetIsTheBaseNameWithJpg) {
  const auto source = bj::Utf8FromText(GetParam().source);
  ASSERT_TRUE(source);
  WriteBytes(in_ + *source, Picture(Kind::kPng, 40, 30));
  JobParameters job = Job(*bj::TextFromUtf8(in_) + GetParam().source);
  ASSERT_EQ(Run(job), 0);
  const std::string target = bj::Utf8FromText(GetParam().target).value_or("");
  EXPECT_EQ(Listing(out_), std::vector<std::string>{target});
  EXPECT_EQ(JpegSize(out_ + target), (Size{40, 30}));
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkerNames,
                         testing::Values(NameCase{"NoExtension", "noext", "noext.jpg"},
                                         NameCase{"TwoDots", "x.y.png", "x.y.jpg"},
                                         NameCase{"BlankAfterTheLastDot", "a.b c", "a.b c.jpg"},
                                         NameCase{"BlankBeforeTheLastDot", "a b.png", "a b.jpg"},
                                         NameCase{"Chinese", "照片.png", "照片.jpg"}),
                         [](const testing::TestParamInfo<NameCase>& param) {
                           return param.param.name;
                         });

// The worker never makes a folder: a save folder that is not there cannot be written,
// with or without a redraw.
TEST_F(Worker, AMissingSaveFolderCannotBeWritten) {
  WriteBytes(in_ + "a.png", Picture(Kind::kPng, 1000, 1000));
  JobParameters job = Job(in_ + "a.png");
  job.saveFolder = env_.base() + "/missing/";
  job.resize = false;
  ASSERT_EQ(Run(job), 0);
  job.resize = true;
  job.row = 8;
  ASSERT_EQ(Run(job), 0);
  EXPECT_EQ(Box(), FailureLine(7, "无法写入保存目录") + FailureLine(8, "无法写入保存目录"));
  EXPECT_FALSE(std::filesystem::exists(env_.base() + "/missing"));
}

TEST_F(Worker, ASourceThatIsMissingOrNoPictureIsReported) {
  std::ofstream(in_ + "text.png") << "just some text, no picture";
  JobParameters missing = Job(in_ + "gone.png");
  missing.row = 1;
  JobParameters text = Job(in_ + "text.png");
  text.row = 2;
  ASSERT_EQ(Run(missing), 0);
  ASSERT_EQ(Run(text), 0);
  EXPECT_EQ(Box(), FailureLine(1, "文件不存在") + FailureLine(2, "该文件格式不被支持"));
  EXPECT_TRUE(Listing(out_).empty());
}

TEST_F(Worker, AQualityOutsideTheRangeIsABadParameter) {
  WriteBytes(in_ + "a.png", Picture(Kind::kPng, 40, 30));
  JobParameters job = Job(in_ + "a.png");
  job.quality = 0;
  ASSERT_EQ(Run(job), 0);
  EXPECT_EQ(Box(), FailureLine(7, "编码参数错误"));
}

TEST_F(Worker, WithNoMainProgramListeningItStillConvertsAndEnds) {
  listener_.reset();
  WriteBytes(in_ + "a.png", Picture(Kind::kPng, 40, 30));
  ASSERT_EQ(Run(Job(in_ + "a.png")), 0);
  EXPECT_EQ(JpegSize(out_ + "a.jpg"), (Size{40, 30}));
  EXPECT_EQ(Box(), "");
}

// --- The source folder as save folder ----------------------------------------------

TEST_F(Worker, RedrawingIntoTheSourceFolderKeepsTheOriginalPicture) {
  WriteBytes(in_ + "c.png", Picture(Kind::kPng, 1600, 1200));
  JobParameters job = Job(in_ + "c.png");
  job.saveFolder = in_;
  ASSERT_EQ(Run(job), 0);
  EXPECT_EQ(ReadBytes(in_ + "c.png"), Picture(Kind::kPng, 1600, 1200));
  EXPECT_EQ(JpegSize(in_ + "c.jpg"), (Size{800, 600}));
  EXPECT_EQ(Box(), SuccessLine(7, in_ + "c.jpg"));
  // The redrawn picture went through the runtime folder and is gone again.
  EXPECT_EQ(Listing(env_.folder()), (std::vector<std::string>{"box-" + std::to_string(kBox),
                                                              "lock-" + std::to_string(kLock)}));
}

TEST_F(Worker, AJpegRedrawnInItsOwnFolderIsReplacedByItsSmallerForm) {
  WriteBytes(in_ + "b.jpg", Picture(Kind::kJpeg, 1600, 1200));
  JobParameters job = Job(in_ + "b.jpg");
  job.saveFolder = in_;
  ASSERT_EQ(Run(job), 0);
  EXPECT_EQ(Listing(in_), std::vector<std::string>{"b.jpg"});
  EXPECT_EQ(JpegSize(in_ + "b.jpg"), (Size{800, 600}));
}

TEST_F(Worker, AnIntermediateNameLinkedToTheSourceDoesNotOverwriteIt) {
  WriteBytes(in_ + "a.png", Picture(Kind::kPng, 1600, 1200));
  std::filesystem::create_symlink(in_ + "a.png", out_ + "a.png");
  ASSERT_EQ(Run(Job(in_ + "a.png")), 0);
  EXPECT_EQ(ReadBytes(in_ + "a.png"), Picture(Kind::kPng, 1600, 1200));
  EXPECT_EQ(JpegSize(out_ + "a.jpg"), (Size{800, 600}));
}

// --- The user's choices -------------------------------------------------------------

// Stored at quality 60 for its luminance but 5 for its colour: at quality 59 the
// conversion stores the colour finely and only grows, though it is no second compression.
TEST_F(Worker, AJpegThatWouldOnlyGrowIsKeptAndTheRowSaysSo) {
  const std::vector<picture_writers::Marker> markers = {
      {JPEG_APP0 + 1, picture_writers::MakeExif(1, 2000)},
      {JPEG_APP0 + 1, picture_writers::XmpSegment("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>")}};
  const auto small = picture_writers::MakeCoarseColourJpeg(128, 96, 60, 5, markers);
  WriteBytes(in_ + "small.jpg", small);
  JobParameters job = Job(in_ + "small.jpg");
  job.resize = false;
  job.quality = 59;
  job.keepLarger = true;
  ASSERT_EQ(Run(job), 0);
  const auto kept = ReadBytes(out_ + "small.jpg");
  // The original's picture, without its photo information.
  EXPECT_EQ(picture_writers::DecodeRgb(kept).rgb, picture_writers::DecodeRgb(small).rgb);
  EXPECT_TRUE(bj::imaging::ReadPhotoSegments(kept).empty());
  EXPECT_LT(kept.size(), small.size() - 2000);  // without the thumbnail
  EXPECT_EQ(Box(), "7\t    处理成功！" + std::to_string(kept.size() / 1024) +
                       " KB（原图更小，已保留）\r\n");

  // Unticked, the conversion is written, larger as it is.
  job.keepLarger = false;
  job.row = 8;
  ASSERT_EQ(Run(job), 0);
  EXPECT_GT(ReadBytes(out_ + "small.jpg").size(), kept.size());
  EXPECT_EQ(Box(), "7\t    处理成功！" + std::to_string(kept.size() / 1024) +
                       " KB（原图更小，已保留）\r\n" + SuccessLine(8, out_ + "small.jpg"));
}

// A batch run again over its own outputs in place: each is already at the quality, and
// is left exactly as it is, whether or not larger outputs are kept.
TEST_F(Worker, ASecondRunInPlaceLeavesItsOutputsAndTheRowSaysSo) {
  WriteBytes(in_ + "photo.jpg", picture_writers::MakeDetailedJpeg(128, 96, 90));
  JobParameters job = Job(in_ + "photo.jpg");
  job.saveFolder = in_;
  job.resize = false;
  job.quality = 60;
  ASSERT_EQ(Run(job), 0);
  const auto once = ReadBytes(in_ + "photo.jpg");
  EXPECT_EQ(Box(), SuccessLine(7, in_ + "photo.jpg"));
  for (const bool keepLarger : {false, true}) {
    job.keepLarger = keepLarger;
    job.row = keepLarger ? 9 : 8;
    ASSERT_EQ(Run(job), 0);
    EXPECT_EQ(ReadBytes(in_ + "photo.jpg"), once);
  }
  const std::string kept =
      " KB（已是目标质量，已保留）\r\n";
  EXPECT_EQ(Box(), SuccessLine(7, in_ + "photo.jpg") + "8\t    处理成功！" +
                       std::to_string(once.size() / 1024) + kept + "9\t    处理成功！" +
                       std::to_string(once.size() / 1024) + kept);
  EXPECT_EQ(Listing(in_), std::vector<std::string>{"photo.jpg"});
}

// A phone's portrait, stored on its side: measured and redrawn upright, and with the
// choice its Exif and XMP come along, telling the truth about the output: upright in
// both, and its own size.
const std::string kXmp =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
    "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
    "xmlns:tiff='http://ns.adobe.com/tiff/1.0/' xmlns:exif='http://ns.adobe.com/exif/1.0/' "
    "tiff:Orientation='6' exif:PixelXDimension='1600' exif:PixelYDimension='1200'/>"
    "</rdf:RDF></x:xmpmeta>";

std::string XmpValue(const std::vector<std::uint8_t>& segment, const char* key) {
  Exiv2::XmpData xmp;
  if (segment.size() <= 29) return "";
  Exiv2::XmpParser::decode(xmp, std::string(segment.begin() + 29, segment.end()));
  const auto found = xmp.findKey(Exiv2::XmpKey(key));
  return found == xmp.end() ? "" : found->toString();
}

long ExifValue(const std::vector<std::uint8_t>& segment, const char* key) {
  Exiv2::ExifData exif;
  if (segment.size() <= 6) return -1;
  Exiv2::ExifParser::decode(exif, segment.data() + 6, static_cast<std::uint32_t>(segment.size() - 6));
  const auto found = exif.findKey(Exiv2::ExifKey(key));
  return found == exif.end() ? -1 : found->toLong();
}

TEST_F(Worker, AResizedPortraitComesUprightWithItsPhotoInformation) {
  const std::vector<picture_writers::Marker> markers = {
      {JPEG_APP0 + 1, picture_writers::MakeExif(6, 2000)},
      {JPEG_APP0 + 1, picture_writers::XmpSegment(kXmp)}};
  WriteBytes(in_ + "portrait.jpg",
             picture_writers::MakeSolidJpeg(1600, 1200, 3, {90, 140, 200}, markers));
  JobParameters job = Job(in_ + "portrait.jpg");
  for (const bool keep : {false, true}) {
    job.keepMetadata = keep;
    ASSERT_EQ(Run(job), 0);
    EXPECT_EQ(JpegSize(out_ + "portrait.jpg"), (Size{800, 1067}));
    const auto kept = bj::imaging::ReadPhotoSegments(ReadBytes(out_ + "portrait.jpg"));
    EXPECT_EQ(picture_writers::ReadExif(kept.exif).orientation, keep ? 1 : 0);
    EXPECT_EQ(picture_writers::ReadExif(kept.exif).thumbnailBytes, 0u);
    EXPECT_EQ(kept.xmp.empty(), !keep);
    if (!keep) continue;
    EXPECT_EQ(ExifValue(kept.exif, "Exif.Photo.PixelXDimension"), 800);
    EXPECT_EQ(ExifValue(kept.exif, "Exif.Photo.PixelYDimension"), 1067);
    EXPECT_EQ(XmpValue(kept.xmp, "Xmp.tiff.Orientation"), "1");
    EXPECT_EQ(XmpValue(kept.xmp, "Xmp.exif.PixelXDimension"), "800");
    EXPECT_EQ(XmpValue(kept.xmp, "Xmp.exif.PixelYDimension"), "1067");
  }
}

// --- The same files as before ------------------------------------------------------

// A real camera photograph as it comes (a baseline JPEG), made progressive, and as a PNG.
enum class PhotoForm { kBaseline, kProgressive, kPng };

const std::vector<std::uint8_t>& Photo(PhotoForm form) {
  static std::map<PhotoForm, std::vector<std::uint8_t>> made;
  auto& bytes = made[form];
  if (bytes.empty()) {
    bytes = ReadBytes(BATCHJPEG_SAMPLE_PHOTO);
    const auto rgb = bj::imaging::DecodeJpeg(bytes);
    if (!rgb) return bytes;
    if (form == PhotoForm::kProgressive) {
      bytes = picture_writers::EncodeJpeg(rgb->pixels, rgb->width, rgb->height, 3, 92, true);
    } else if (form == PhotoForm::kPng) {
      bytes = picture_writers::EncodePng(rgb->pixels, rgb->width, rgb->height, 3);
    }
  }
  return bytes;
}

struct OutputCase {
  const char* name;
  PhotoForm form;
  bool resize;
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

class WorkerOutput : public WorkerTest, public testing::WithParamInterface<OutputCase> {};

// The worker converts a redrawn picture straight from its drawing surface, and reads a
// JPEG as it converts it; what it writes is what the redraw to a BMP file, converted
// as a file, and the conversion of the source read whole, used to write.
TEST_P(WorkerOutput, IsByteForByteWhatTheWayThroughFilesGave) {
  const OutputCase& c = GetParam();
  const std::string source = in_ + (c.form == PhotoForm::kPng ? "photo.png" : "photo.jpg");
  WriteBytes(source, Photo(c.form));
  JobParameters job = Job(source);
  job.resize = c.resize;
  ASSERT_EQ(Run(job), 0);
  ASSERT_EQ(Box(), SuccessLine(7, out_ + "photo.jpg"));

  std::vector<std::uint8_t> before;
  if (c.resize) {
    const int height = bj::imaging::PictureHeight(source);
    const int width = bj::imaging::PictureWidth(source);
    ASSERT_GT(width, 800);
    bj::imaging::Surface surface;
    const std::string bmp = env_.base() + "/redrawn.png";
    WriteBytes(bmp, bj::imaging::RedrawPicture(
                        surface, source, bj::worker::KeepAspectHeight(height, width, 800), 800));
    const std::string converted = env_.base() + "/before.jpg";
    ASSERT_EQ(bj::imaging::ConvertToJpeg(bmp, converted, false, 60, true, 0),
              bj::imaging::kConvertOk);
    before = ReadBytes(converted);
  } else {
    ASSERT_EQ(bj::imaging::ConvertToJpeg(Photo(c.form), before, false, 60, true, 0),
              bj::imaging::kConvertOk);
  }
  EXPECT_EQ(ReadBytes(out_ + "photo.jpg"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Photographs, WorkerOutput,
    testing::Values(OutputCase{"BaselineResized", PhotoForm::kBaseline, true},
                    OutputCase{"ProgressiveResized", PhotoForm::kProgressive, true},
                    OutputCase{"PngResized", PhotoForm::kPng, true},
                    OutputCase{"BaselineReencoded", PhotoForm::kBaseline, false},
                    OutputCase{"ProgressiveReencoded", PhotoForm::kProgressive, false},
                    OutputCase{"PngReencoded", PhotoForm::kPng, false}),
    [](const testing::TestParamInfo<OutputCase>& param) { return param.param.name; });

}  // namespace
