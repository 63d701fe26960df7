#include "imaging/jpeg_reader.h"

#include <cstddef>
#include <memory>
#include <new>

#include "imaging/jpeg_error.h"

namespace bj::imaging {

namespace {

// A progressive file may declare thousands of tiny scans; each costs a pass over the
// coefficients. Far above what any encoder writes.
constexpr int kMaxScans = 1000;

// Everything libjpeg touches, in one plain record: a library error jumps out of the
// steps below, so their frames hold nothing with a destructor.
struct Decoder {
  jpeg_decompress_struct info;
  JpegErrorManager errors;
  jpeg_progress_mgr progress;
  bool created;
  // What the current step works on.
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t* pixels;
  std::size_t stride;
};

void LimitScans(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) {
    (*info->err->error_exit)(info);
  }
}

void StepCreate(void* context) {
  auto* decoder = static_cast<Decoder*>(context);
  jpeg_create_decompress(&decoder->info);
  decoder->created = true;
  decoder->info.progress = &decoder->progress;
}

void StepHeader(void* context) {
  auto* decoder = static_cast<Decoder*>(context);
  jpeg_mem_src(&decoder->info, decoder->data, static_cast<unsigned long>(decoder->size));
  jpeg_read_header(&decoder->info, TRUE);
}

void StepStart(void* context) { jpeg_start_decompress(&static_cast<Decoder*>(context)->info); }

void StepRead(void* context) {
  auto* decoder = static_cast<Decoder*>(context);
  jpeg_decompress_struct& info = decoder->info;
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[4];
    JDIMENSION count = 0;
    for (; count < 4 && info.output_scanline + count < info.output_height; ++count) {
      rows[count] = decoder->pixels + (info.output_scanline + count) * decoder->stride;
    }
    if (jpeg_read_scanlines(&info, rows, count) == 0) break;
  }
  // jpeg_finish_decompress is left out on purpose: whatever follows the picture's last
  // scan is not needed, so a file is accepted or refused by the time its output starts
  // (what ProbeJpeg relies on).
}

bool Run(Decoder& decoder, void (*step)(void*)) {
  return RunJpegStep(decoder.errors, step, &decoder);
}

struct DecoderDeleter {
  void operator()(Decoder* decoder) const {
    if (decoder->created) jpeg_destroy_decompress(&decoder->info);
    delete decoder;
  }
};
using DecoderHandle = std::unique_ptr<Decoder, DecoderDeleter>;

DecoderHandle MakeDecoder(std::span<const std::uint8_t> bytes) {
  DecoderHandle decoder(new Decoder{});
  decoder->info.err = SilentJpegErrors(decoder->errors);
  decoder->progress.progress_monitor = LimitScans;
  decoder->data = bytes.data();
  decoder->size = bytes.size();
  if (!Run(*decoder, StepCreate)) return nullptr;
  return decoder;
}

// Reads the header and sets the output colour space; the channel count, or 0 when the
// file is no JPEG we decode (unreadable header, CMYK, YCCK, or a picture too large
// for the program ever to hold at full size).
int OpenJpeg(Decoder& decoder) {
  if (!Run(decoder, StepHeader)) return 0;
  jpeg_decompress_struct& info = decoder.info;
  int channels = 0;
  switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
      info.out_color_space = JCS_GRAYSCALE;
      channels = 1;
      break;
    case JCS_YCbCr:
    case JCS_RGB:
      info.out_color_space = JCS_RGB;
      channels = 3;
      break;
    default:
      return 0;
  }
  // The full-size check holds for scaled decodes too, so that a picture decodes at
  // every scale or at none.
  if (!RasterBytes(info.image_width, info.image_height, channels)) return 0;
  return channels;
}

}  // namespace

int JpegScaleNumerator(int width, int height, int minWidth, int minHeight) {
  if (minWidth <= 0 && minHeight <= 0) return 8;
  for (int numerator = 1; numerator < 8; ++numerator) {
    // libjpeg's own rounding of a scaled size: up.
    const std::int64_t scaledWidth = (std::int64_t{width} * numerator + 7) / 8;
    const std::int64_t scaledHeight = (std::int64_t{height} * numerator + 7) / 8;
    if (scaledWidth >= minWidth && scaledHeight >= minHeight) return numerator;
  }
  return 8;
}

std::optional<Raster> DecodeJpeg(std::span<const std::uint8_t> bytes, int minWidth, int minHeight) {
  try {
    DecoderHandle decoder = MakeDecoder(bytes);
    if (!decoder) return std::nullopt;
    const int channels = OpenJpeg(*decoder);
    if (channels == 0) return std::nullopt;
    jpeg_decompress_struct& info = decoder->info;
    info.scale_num = static_cast<unsigned int>(
        JpegScaleNumerator(static_cast<int>(info.image_width), static_cast<int>(info.image_height),
                           minWidth, minHeight));
    info.scale_denom = 8;
    if (!Run(*decoder, StepStart)) return std::nullopt;
    const auto size = RasterBytes(info.output_width, info.output_height, channels);
    if (!size || info.output_components != channels) return std::nullopt;
    Raster raster;
    raster.width = static_cast<int>(info.output_width);
    raster.height = static_cast<int>(info.output_height);
    raster.channels = channels;
    raster.pixels.resize(*size);
    decoder->pixels = raster.pixels.data();
    decoder->stride = static_cast<std::size_t>(raster.width) * channels;
    if (!Run(*decoder, StepRead)) return std::nullopt;
    return raster;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<PictureSize> ProbeJpeg(std::span<const std::uint8_t> bytes) {
  try {
    DecoderHandle decoder = MakeDecoder(bytes);
    if (!decoder) return std::nullopt;
    if (OpenJpeg(*decoder) == 0) return std::nullopt;
    jpeg_decompress_struct& info = decoder->info;
    // Starting the decompression checks every table of a single-scan file and reads
    // all scans of a multi-scan one; after that the scanlines cannot fail. It sets up
    // a few rows of buffers only, so a camera file is vouched for without its pixels.
    if (!Run(*decoder, StepStart)) return std::nullopt;
    return PictureSize{static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<PictureSize> ReadJpegSize(std::span<const std::uint8_t> bytes) {
  try {
    DecoderHandle decoder = MakeDecoder(bytes);
    if (!decoder || !Run(*decoder, StepHeader)) return std::nullopt;
    return PictureSize{static_cast<int>(decoder->info.image_width),
                       static_cast<int>(decoder->info.image_height)};
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace bj::imaging
