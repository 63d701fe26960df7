#include "imaging/formats/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "imaging/colour/colour_transform.h"
#include "imaging/core/alpha_blend.h"
#include "imaging/formats/png_colour.h"

namespace bj::imaging {

namespace {

constexpr std::uint64_t kMaxDeflateRatio = 1100;

// Plain records only: libpng jumps out of its frames back to RunGuarded.
struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

struct Reader {
  png_structp png;
  png_infop info;
  Source source;
  bool crcError;  // a chunk's checksum did not match: its bytes were changed
};

struct Setup {
  PngUse use;
  png_uint_32 width;
  png_uint_32 height;
  int channels;
  std::size_t rowBytes;
  std::uint64_t storedBits;  // the picture's own samples, before any transformation
};

void OnError(png_structp png, png_const_charp message) {
  // libpng says which kind of error only in its message ("IDAT: CRC error").
  if (std::strstr(message, "CRC error") != nullptr) {
    static_cast<Reader*>(png_get_error_ptr(png))->crcError = true;
  }
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep out, std::size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (length > source->size - source->position) png_error(png, "truncated");
  std::memcpy(out, source->data + source->position, length);
  source->position += length;
}

void StepInfo(Reader& reader, void* arg) {
  auto* setup = static_cast<Setup*>(arg);
  png_structp png = reader.png;
  png_infop info = reader.info;
  png_set_read_fn(png, &reader.source, ReadData);
  png_read_info(png, info);
  setup->storedBits = std::uint64_t{png_get_image_width(png, info)} *
                      png_get_image_height(png, info) * png_get_channels(png, info) *
                      png_get_bit_depth(png, info);
}

void StepTransformations(Reader& reader, void* arg) {
  auto* setup = static_cast<Setup*>(arg);
  png_structp png = reader.png;
  png_infop info = reader.info;
  const int colourType = png_get_color_type(png, info);
  png_set_scale_16(png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
  if (setup->use == PngUse::KeepAlpha) {
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  setup->width = png_get_image_width(png, info);
  setup->height = png_get_image_height(png, info);
  setup->channels = png_get_channels(png, info);
  setup->rowBytes = png_get_rowbytes(png, info);
}

void StepImage(Reader& reader, void* rows) {
  png_read_image(reader.png, static_cast<png_bytepp>(rows));
  // png_read_end is not needed: the chunks after the image data carry nothing we use.
}

// The one place that catches libpng's errors: runs a step, false when the library
// failed inside it.
bool RunGuarded(Reader& reader, void (*step)(Reader&, void*), void* arg) {
  if (setjmp(png_jmpbuf(reader.png)) != 0) return false;
  step(reader, arg);
  return true;
}

struct ReaderDeleter {
  void operator()(Reader* reader) const {
    png_destroy_read_struct(&reader->png, reader->info != nullptr ? &reader->info : nullptr,
                            nullptr);
    delete reader;
  }
};
using ReaderHandle = std::unique_ptr<Reader, ReaderDeleter>;

// Grey+alpha to grey and RGBA to RGB over white, and then to sRGB through the profile,
// in place.
void ShowAsOnWhite(Raster& raster, const ColourTransform* transform) {
  const bool alpha = raster.channels == 2 || raster.channels == 4;
  if (!alpha && transform == nullptr) return;
  const std::size_t inRow = static_cast<std::size_t>(raster.width) * raster.channels;
  const int channels = alpha ? raster.channels - 1 : raster.channels;
  const std::size_t outRow = static_cast<std::size_t>(raster.width) * channels;
  for (int y = 0; y < raster.height; ++y) {
    std::uint8_t* out = raster.pixels.data() + static_cast<std::size_t>(y) * outRow;
    if (alpha) {
      BlendRowOntoWhite(raster.pixels.data() + static_cast<std::size_t>(y) * inRow, raster.channels,
                        out, raster.width);
    }
    if (transform != nullptr) transform->Apply(out, out, raster.width);
  }
  raster.channels = channels;
  raster.pixels.resize(outRow * static_cast<std::size_t>(raster.height));
}

}  // namespace

std::optional<PictureSize> ReadPngSize(std::span<const std::uint8_t> bytes) {
  // The signature, then the header chunk: its length (13), its type, width and height.
  constexpr std::size_t kHeaderEnd = 8 + 4 + 4 + 8;
  if (bytes.size() < kHeaderEnd || png_sig_cmp(bytes.data(), 0, 8) != 0 ||
      std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
    return std::nullopt;
  }
  const png_uint_32 width = png_get_uint_32(bytes.data() + 16);
  const png_uint_32 height = png_get_uint_32(bytes.data() + 20);
  if (width == 0 || height == 0 || width > PNG_UINT_31_MAX || height > PNG_UINT_31_MAX) {
    return std::nullopt;
  }
  return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<Raster> DecodePng(std::span<const std::uint8_t> bytes, PngUse use, bool* damaged) {
  bool ignored = false;
  bool& cutOrCorrupt = damaged != nullptr ? *damaged : ignored;
  cutOrCorrupt = false;
  try {
    ReaderHandle reader(new Reader{nullptr, nullptr, Source{bytes.data(), bytes.size(), 0}, false});
    reader->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reader.get(), OnError, OnWarning);
    if (reader->png == nullptr) return std::nullopt;
    reader->info = png_create_info_struct(reader->png);
    if (reader->info == nullptr) return std::nullopt;

    Setup setup{use, 0, 0, 0, 0, 0};
    if (!RunGuarded(*reader, StepInfo, &setup)) {
      cutOrCorrupt = reader->crcError;
      return std::nullopt;
    }
    // An icon's image is drawn as it is stored; every other picture as it looks.
    std::unique_ptr<ColourTransform> transform;
    if (use != PngUse::KeepAlpha) {
      const bool grey = (png_get_color_type(reader->png, reader->info) & PNG_COLOR_MASK_COLOR) == 0;
      transform = ColourTransform::ToSrgb(grey ? SourceColours::kGrey : SourceColours::kRgb,
                                          PngColourProfile(reader->png, reader->info));
    }
    if (!RunGuarded(*reader, StepTransformations, &setup)) {
      cutOrCorrupt = reader->crcError;
      return std::nullopt;
    }
    // Deflate packs at most about 1032 bytes into one: a file too short to hold its
    // pixels even so is cut off, and is refused before its raster is allocated.
    if (setup.storedBits / 8 > std::uint64_t{bytes.size()} * kMaxDeflateRatio) {
      cutOrCorrupt = true;
      return std::nullopt;
    }
    const auto size = RasterBytes(setup.width, setup.height, setup.channels);
    if (!size || setup.rowBytes != static_cast<std::size_t>(setup.width) * setup.channels)
      return std::nullopt;

    Raster raster;
    raster.width = static_cast<int>(setup.width);
    raster.height = static_cast<int>(setup.height);
    raster.channels = setup.channels;
    raster.pixels.resize(*size, 0);
    std::vector<png_bytep> rows(setup.height);
    for (png_uint_32 y = 0; y < setup.height; ++y)
      rows[y] = raster.pixels.data() + y * setup.rowBytes;
    // The header read, so whatever stops the image data is damage: the file cut short,
    // a checksum or the compressed stream broken.
    if (!RunGuarded(*reader, StepImage, rows.data())) {
      cutOrCorrupt = true;
      return std::nullopt;
    }

    if (use != PngUse::KeepAlpha) ShowAsOnWhite(raster, transform.get());
    return raster;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace bj::imaging
