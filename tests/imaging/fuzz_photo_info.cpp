// Hostile photo information: any bytes as a JPEG whose segments are kept, rewritten for
// an output and written into one; as a PNG or TIFF whose information is read and kept
// the same way; as an Exif segment; and as an ICC profile for each kind of row. Each may
// be refused, never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "imaging/colour/colour_transform.h"
#include "imaging/jpeg/jpeg_error.h"
#include "imaging/jpeg/jpeg_markers.h"
#include "imaging/metadata/exif_segment.h"
#include "imaging/metadata/photo_info_reader.h"
#include "imaging/metadata/photo_segments.h"

using namespace bj::imaging;

namespace {

// Plain data only: a library error jumps out of Encode.
struct Encoding {
  jpeg_compress_struct info;
  JpegErrorManager errors;
  const PhotoSegments* segments;
  unsigned char* buffer;
  unsigned long size;
};

void Encode(void* context) {
  auto& encoding = *static_cast<Encoding*>(context);
  jpeg_compress_struct& info = encoding.info;
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &encoding.buffer, &encoding.size);
  info.image_width = 8;
  info.image_height = 1;
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  WritePhotoSegments(&info, *encoding.segments);
  JSAMPLE row[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  JSAMPROW rowPointer = row;
  jpeg_write_scanlines(&info, &rowPointer, 1);
  jpeg_finish_compress(&info);
}

// The written file must carry back what was written.
void WriteAndReadBack(const PhotoSegments& segments) {
  Encoding encoding{};
  encoding.info.err = SilentJpegErrors(encoding.errors);
  encoding.segments = &segments;
  const bool written = RunJpegStep(encoding.errors, Encode, &encoding);
  jpeg_destroy_compress(&encoding.info);
  if (written) {
    const PhotoSegments read = ReadPhotoSegments({encoding.buffer, encoding.size});
    if (read.exif != segments.exif || read.icc != segments.icc) std::abort();
  }
  std::free(encoding.buffer);
}

void ConvertThrough(std::span<const std::uint8_t> profile) {
  for (SourceColours colours : {SourceColours::kGrey, SourceColours::kRgb, SourceColours::kCmyk,
                                SourceColours::kAdobeCmyk}) {
    const auto transform = ColourTransform::ToSrgb(colours, profile);
    if (!transform) continue;
    std::vector<std::uint8_t> row(64 * 4);
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 13);
    std::vector<std::uint8_t> out(64 * 3);
    transform->Apply(row.data(), out.data(), 64);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);

  const PhotoSegments segments = ReadPhotoSegments(bytes);
  ReadExifFacts(segments.exif);
  ConvertThrough(segments.icc);
  WriteAndReadBack(SegmentsForOutput(segments, {64, 48, size % 2 == 1}));
  WriteAndReadBack(SegmentsForOutput(ReadFilePhotoInfo(bytes), {64, 48, true}));

  ReadExifFacts(bytes);
  DescribeOutput(bytes, bytes, {64, 48, false});
  ConvertThrough(bytes);
  return 0;
}
