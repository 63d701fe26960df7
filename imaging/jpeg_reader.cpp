#include "imaging/jpeg_reader.h"

// jpeglib.h needs size_t and FILE declared first.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <new>

#include <jpeglib.h>

namespace bj::imaging {

namespace {

// A progressive file may declare thousands of tiny scans; each costs a pass over the
// coefficients. Far above what any encoder writes.
constexpr int kMaxScans = 1000;

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// Everything libjpeg touches, in one plain record: no destructors may sit between the
// setjmp in RunGuarded and the library frames that jump back to it.
struct Decoder {
  jpeg_decompress_struct info;
  ErrorManager error;
  jpeg_progress_mgr progress;
  bool created;
};

[[noreturn]] void ErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings (corrupt data that the library recovers from) are counted, never printed.
void EmitMessage(j_common_ptr info, int level) {
  if (level < 0) ++info->err->num_warnings;
}

void OutputMessage(j_common_ptr) {}

void LimitScans(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) ErrorExit(info);
}

struct Input {
  const std::uint8_t* data;
  std::size_t size;
};

struct Output {
  std::uint8_t* pixels;
  std::size_t stride;
};

void StepCreate(Decoder& decoder, void*) {
  jpeg_create_decompress(&decoder.info);
  decoder.created = true;
  decoder.info.progress = &decoder.progress;
}

void StepHeader(Decoder& decoder, void* arg) {
  const auto* input = static_cast<const Input*>(arg);
  jpeg_mem_src(&decoder.info, input->data, static_cast<unsigned long>(input->size));
  jpeg_read_header(&decoder.info, TRUE);
}

void StepStart(Decoder& decoder, void*) { jpeg_start_decompress(&decoder.info); }

void StepRead(Decoder& decoder, void* arg) {
  const auto* output = static_cast<const Output*>(arg);
  jpeg_decompress_struct& info = decoder.info;
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[4];
    JDIMENSION count = 0;
    for (; count < 4 && info.output_scanline + count < info.output_height; ++count) {
      rows[count] = output->pixels + (info.output_scanline + count) * output->stride;
    }
    if (jpeg_read_scanlines(&info, rows, count) == 0) break;
  }
  // jpeg_finish_decompress is left out on purpose: whatever follows the picture's last
  // scan is not needed, so a file is accepted or refused by the time its output starts
  // (what ProbeJpeg relies on).
}

// The one place that catches libjpeg's errors: runs a step, false when the library
// failed inside it.
bool RunGuarded(Decoder& decoder, void (*step)(Decoder&, void*), void* arg) {
  if (setjmp(decoder.error.jump) != 0) return false;
  step(decoder, arg);
  return true;
}

struct DecoderDeleter {
  void operator()(Decoder* decoder) const {
    if (decoder->created) jpeg_destroy_decompress(&decoder->info);
    delete decoder;
  }
};
using DecoderHandle = std::unique_ptr<Decoder, DecoderDeleter>;

DecoderHandle MakeDecoder() {
  DecoderHandle decoder(new Decoder{});
  decoder->info.err = jpeg_std_error(&decoder->error.pub);
  decoder->error.pub.error_exit = ErrorExit;
  decoder->error.pub.emit_message = EmitMessage;
  decoder->error.pub.output_message = OutputMessage;
  decoder->progress.progress_monitor = LimitScans;
  if (!RunGuarded(*decoder, StepCreate, nullptr)) return nullptr;
  return decoder;
}

// Reads the header and sets the output colour space; the channel count, or 0 when the
// file is no JPEG we decode (unreadable header, CMYK, YCCK, or a picture too large
// for the program ever to hold at full size).
int OpenJpeg(Decoder& decoder, std::span<const std::uint8_t> bytes) {
  Input input{bytes.data(), bytes.size()};
  if (!RunGuarded(decoder, StepHeader, &input)) return 0;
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
    DecoderHandle decoder = MakeDecoder();
    if (!decoder) return std::nullopt;
    const int channels = OpenJpeg(*decoder, bytes);
    if (channels == 0) return std::nullopt;
    jpeg_decompress_struct& info = decoder->info;
    if (minWidth > 0 || minHeight > 0) {
      info.scale_num = static_cast<unsigned int>(JpegScaleNumerator(static_cast<int>(info.image_width),
                                                                    static_cast<int>(info.image_height),
                                                                    minWidth, minHeight));
      info.scale_denom = 8;
    }
    if (!RunGuarded(*decoder, StepStart, nullptr)) return std::nullopt;
    const auto size = RasterBytes(info.output_width, info.output_height, channels);
    if (!size || info.output_components != channels) return std::nullopt;
    Raster raster;
    raster.width = static_cast<int>(info.output_width);
    raster.height = static_cast<int>(info.output_height);
    raster.channels = channels;
    raster.pixels.resize(*size);
    Output output{raster.pixels.data(), static_cast<std::size_t>(raster.width) * channels};
    if (!RunGuarded(*decoder, StepRead, &output)) return std::nullopt;
    return raster;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<PictureSize> ProbeJpeg(std::span<const std::uint8_t> bytes) {
  try {
    DecoderHandle decoder = MakeDecoder();
    if (!decoder) return std::nullopt;
    if (OpenJpeg(*decoder, bytes) == 0) return std::nullopt;
    jpeg_decompress_struct& info = decoder->info;
    // Starting the decompression checks every table of a single-scan file and reads
    // all scans of a multi-scan one; after that the scanlines cannot fail. It sets up
    // a few rows of buffers only, so a camera file is vouched for without its pixels.
    if (!RunGuarded(*decoder, StepStart, nullptr)) return std::nullopt;
    return PictureSize{static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<PictureSize> ReadJpegSize(std::span<const std::uint8_t> bytes) {
  try {
    DecoderHandle decoder = MakeDecoder();
    if (!decoder) return std::nullopt;
    Input input{bytes.data(), bytes.size()};
    if (!RunGuarded(*decoder, StepHeader, &input)) return std::nullopt;
    return PictureSize{static_cast<int>(decoder->info.image_width), static_cast<int>(decoder->info.image_height)};
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace bj::imaging
