/*
 * Reads the primary picture of a HEIF or AVIF file through libheif: its pixels as 8-bit RGB, its
 * size, or its Exif and XMP. These three paths start in Open, which checks the brand, parses the
 * boxes without copying the bytes and finds the primary handle. DecodeHeif then picks a layout
 * from the handle's depth and alpha, has libheif decode into it, and passes each row through
 * ConvertRow. The RowForm ties these steps together: the layout asked of libheif, the colour
 * transform and the row conversion must agree on its depth and alpha. Objects from libheif are
 * held in unique_ptrs with matching deleters, so early returns release them.
 */
#include "imaging/formats/heif_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "imaging/colour/colour_transform.h"
#include "imaging/colour/nclx_profile.h"
#include "imaging/core/alpha_blend.h"
#include "imaging/formats/heif_library.h"

namespace bj::imaging {

namespace {

// libheif decodes the tiles of a grid (an iPhone photo is 48 of them) on threads of its
// own. A batch already runs one worker per processor, so a worker decodes its tiles on
// its own thread rather than adding libheif's threads to every worker's.
constexpr int kDecodingThreads = 0;

// The deleters ask Libheif() without a null check: unique_ptr calls them only for a non-null
// pointer, and such a pointer can only have come from a library that was opened.
struct ContextFree {
  void operator()(heif_context* context) const { Libheif()->heif_context_free(context); }
};
struct HandleRelease {
  void operator()(const heif_image_handle* handle) const {
    Libheif()->heif_image_handle_release(handle);
  }
};
struct ImageRelease {
  void operator()(const heif_image* image) const { Libheif()->heif_image_release(image); }
};
struct NclxFree {
  void operator()(heif_color_profile_nclx* nclx) const {
    Libheif()->heif_nclx_color_profile_free(nclx);
  }
};
struct OptionsFree {
  void operator()(heif_decoding_options* options) const {
    Libheif()->heif_decoding_options_free(options);
  }
};
using Handle = std::unique_ptr<const heif_image_handle, HandleRelease>;

DecodeFailure FailureOf(const heif_error& error) {
  // Tested before the code, since the subcode is what tells a picture over libheif's limits from a
  // damaged one.
  if (error.subcode == heif_suberror_Security_limit_exceeded) return DecodeFailure::kTooLarge;
  switch (error.code) {
    case heif_error_Invalid_input:
    case heif_error_Decoder_plugin_error:
      return DecodeFailure::kDamaged;
    default:
      return DecodeFailure::kNotReadable;
  }
}

// The file's boxes read (the bytes must outlive it) and its primary picture found.
struct OpenedHeif {
  // Declared before primary so that it is destroyed after it: the handle is released while its
  // context still exists.
  std::unique_ptr<heif_context, ContextFree> context;
  Handle primary;
};

std::optional<OpenedHeif> Open(std::span<const std::uint8_t> bytes, DecodeFailure& failure) {
  // Set first, so the returns before libheif reports an error, and later ones in DecodeHeif that
  // set nothing, give this reason.
  failure = DecodeFailure::kNotReadable;
  const HeifLibrary* heif = Libheif();
  if (heif == nullptr || !IsHeif(bytes)) return std::nullopt;
  OpenedHeif opened;
  opened.context.reset(heif->heif_context_alloc());
  if (!opened.context) return std::nullopt;
  heif->heif_context_set_max_decoding_threads(opened.context.get(), kDecodingThreads);
  heif_error error = heif->heif_context_read_from_memory_without_copy(
      opened.context.get(), bytes.data(), bytes.size(), nullptr);
  if (error.code != heif_error_Ok) {
    failure = FailureOf(error);
    return std::nullopt;
  }
  heif_image_handle* primary = nullptr;
  error = heif->heif_context_get_primary_image_handle(opened.context.get(), &primary);
  // Owned before the error is looked at, so whatever libheif handed out is released on either
  // path.
  opened.primary.reset(primary);
  if (error.code != heif_error_Ok || !opened.primary) {
    failure = FailureOf(error);
    return std::nullopt;
  }
  return opened;
}

// The ICC profile the picture's colours are described by: its own, or the one its nclx
// box stands for; empty for sRGB.
Bytes ProfileOf(const heif_image_handle* handle) {
  const HeifLibrary* heif = Libheif();
  try {
    const std::size_t size = heif->heif_image_handle_get_raw_color_profile_size(handle);
    // The embedded ICC profile wins over the nclx box. If it is there but cannot be fetched,
    // control falls through to the nclx box instead of giving up.
    if (size > 0) {
      Bytes icc(size);
      if (heif->heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok)
        return icc;
    }
  } catch (const std::bad_alloc&) {
    // A profile too large for memory costs the picture its colour conversion, not the whole
    // decode.
    return {};
  }
  heif_color_profile_nclx* box = nullptr;
  if (heif->heif_image_handle_get_nclx_color_profile(handle, &box).code != heif_error_Ok)
    return {};
  const std::unique_ptr<heif_color_profile_nclx, NclxFree> nclx(box);
  if (!nclx) return {};
  return NclxProfile({nclx->color_primaries, nclx->transfer_characteristics,
                      nclx->color_primary_red_x, nclx->color_primary_red_y,
                      nclx->color_primary_green_x, nclx->color_primary_green_y,
                      nclx->color_primary_blue_x, nclx->color_primary_blue_y,
                      nclx->color_primary_white_x, nclx->color_primary_white_y});
}

// What one interleaved row of the decoded picture is, and how it becomes an output row.
struct RowForm {
  int width = 0;
  int bits = 8;          // per sample: 8, or 9 to 16 held in 16
  bool alpha = false;    // a fourth sample
  bool premultiplied = false;
  const ColourTransform* transform = nullptr;  // from 8-bit RGB, or 16-bit with deep rows
};

// 16-bit samples holding `bits` significant bits, stretched to the full 16-bit range.
std::uint16_t Widen(std::uint16_t value, int bits) {
  const int shift = 16 - bits;
  return static_cast<std::uint16_t>((value << shift) | (value >> (bits - shift)));
}

// Scales 0-65535 to 0-255, rounded to nearest by adding half the divisor: 32768 gives 128. The
// largest product, 65535 * 255, still fits in 32 bits.
std::uint8_t Reduce(std::uint16_t value) {
  return static_cast<std::uint8_t>((value * 255u + 32767u) / 65535u);
}

std::uint8_t OverWhite(std::uint8_t colour, std::uint8_t alpha, bool premultiplied) {
  if (!premultiplied) return BlendOntoWhite(colour, alpha);
  // A premultiplied colour already carries its alpha, so only the white showing through is added:
  // 100 at alpha 200 gives 100 + 55 = 155. The min catches a colour larger than its alpha, which
  // would otherwise wrap.
  return static_cast<std::uint8_t>(std::min(255, colour + 255 - alpha));
}

// One decoded row to RGB: colours converted first (at full depth), then reduced to 8
// bits, then blended onto white. wide holds width * 3 samples for deep rows.
void ConvertRow(const std::uint8_t* in, const RowForm& form, std::uint16_t* wide,
                std::uint8_t* out) {
  const int samples = form.alpha ? 4 : 3;
  if (form.bits > 8) {
    const auto* deep = reinterpret_cast<const std::uint16_t*>(in);
    for (int x = 0; x < form.width; ++x) {
      // Steps over the alpha sample when there is one: in a 4-sample row, pixel 2 starts at
      // deep[8] and goes to wide[6].
      for (int c = 0; c < 3; ++c) wide[x * 3 + c] = Widen(deep[x * samples + c], form.bits);
    }
    if (form.transform != nullptr) {
      // The transform takes 16-bit samples but writes 8-bit ones, so Reduce is needed only in the
      // branch without it.
      form.transform->Apply(reinterpret_cast<const std::uint8_t*>(wide), out, form.width);
    } else {
      for (int i = 0; i < form.width * 3; ++i) out[i] = Reduce(wide[i]);
    }
    if (form.alpha) {
      for (int x = 0; x < form.width; ++x) {
        // Alpha skips the colour transform and takes the same widening and rounding as the
        // colours: a 10-bit 512 widens to 32800 and becomes 128.
        const std::uint8_t alpha = Reduce(Widen(deep[x * 4 + 3], form.bits));
        for (int c = 0; c < 3; ++c) out[x * 3 + c] = OverWhite(out[x * 3 + c], alpha, form.premultiplied);
      }
    }
    return;
  }
  if (!form.alpha) {
    if (form.transform != nullptr) {
      form.transform->Apply(in, out, form.width);
    } else {
      std::memcpy(out, in, static_cast<std::size_t>(form.width) * 3);
    }
    return;
  }
  // The transform expects 3 samples per pixel, so the colours are packed into out first and
  // converted there in place. Alpha is read from the untouched input row afterwards.
  for (int x = 0; x < form.width; ++x) std::memcpy(out + x * 3, in + x * 4, 3);
  if (form.transform != nullptr) form.transform->Apply(out, out, form.width);
  for (int x = 0; x < form.width; ++x) {
    for (int c = 0; c < 3; ++c) out[x * 3 + c] = OverWhite(out[x * 3 + c], in[x * 4 + 3], form.premultiplied);
  }
}

// brand must hold at least 4 bytes; exactly 4 are compared, case included.
bool HasBrand(std::span<const std::uint8_t> brand) {
  static constexpr std::array<std::string_view, 12> kBrands = {
      "heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs", "mif1", "msf1", "avif", "avis"};
  const std::string_view name(reinterpret_cast<const char*>(brand.data()), 4);
  return std::find(kBrands.begin(), kBrands.end(), name) != kBrands.end();
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

Bytes Metadata(const heif_image_handle* handle, heif_item_id id) {
  const HeifLibrary* heif = Libheif();
  // A size of 0 ends here with an empty result, without asking libheif for the content.
  Bytes data(heif->heif_image_handle_get_metadata_size(handle, id));
  if (data.empty() || heif->heif_image_handle_get_metadata(handle, id, data.data()).code !=
                          heif_error_Ok) {
    return {};
  }
  return data;
}

// A HEIF Exif item starts with the offset of the TIFF header from after its own 4 bytes.
Bytes ExifOfItem(const Bytes& item) {
  if (item.size() < 4) return {};
  // Held in 64 bits so that 4 + offset below cannot wrap. An offset of 6 puts the TIFF header at
  // byte 10 of the item.
  const std::uint64_t offset = BigEndian32(item.data());
  if (offset > item.size() - 4) return {};
  return ExifSegmentOf(std::span(item).subspan(4 + offset));
}

}  // namespace

bool IsHeif(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 16 || std::memcmp(bytes.data() + 4, "ftyp", 4) != 0) return false;
  // The box's claimed length is cut to the bytes at hand, so the loop stays inside both. A box of
  // 24 bytes has compatible brands at 16 and 20; a claimed length under 20 leaves only the major
  // brand to decide.
  const std::size_t boxSize = std::min<std::size_t>(BigEndian32(bytes.data()), bytes.size());
  // The major brand at 8, a minor version at 12, then the compatible brands.
  if (HasBrand(bytes.subspan(8, 4))) return true;
  for (std::size_t at = 16; at + 4 <= boxSize; at += 4) {
    if (HasBrand(bytes.subspan(at, 4))) return true;
  }
  return false;
}

std::optional<PictureSize> ReadHeifSize(std::span<const std::uint8_t> bytes) {
  DecodeFailure failure{};
  const auto opened = Open(bytes, failure);
  if (!opened) return std::nullopt;
  const HeifLibrary* heif = Libheif();
  // The same handle values DecodeHeif starts from, but without its pixel limit.
  const PictureSize size{heif->heif_image_handle_get_width(opened->primary.get()),
                         heif->heif_image_handle_get_height(opened->primary.get())};
  if (size.width <= 0 || size.height <= 0) return std::nullopt;
  return size;
}

// A successful decode leaves `failure` at the value Open began with, so it means something only
// when the result is empty.
std::optional<Raster> DecodeHeif(std::span<const std::uint8_t> bytes, DecodeFailure* failure) {
  DecodeFailure ignored{};
  DecodeFailure& why = failure != nullptr ? *failure : ignored;
  try {
    const auto opened = Open(bytes, why);
    if (!opened) return std::nullopt;
    const HeifLibrary* heif = Libheif();
    const heif_image_handle* handle = opened->primary.get();
    RowForm form;
    form.width = heif->heif_image_handle_get_width(handle);
    const int height = heif->heif_image_handle_get_height(handle);
    // Checked before decoding, so an oversized picture is refused before libheif allocates its
    // pixels. The same test fails for a zero or negative side, which counts as damage rather than
    // size.
    if (!WithinPixelLimit(form.width, height)) {
      why = form.width > 0 && height > 0 ? DecodeFailure::kTooLarge : DecodeFailure::kDamaged;
      return std::nullopt;
    }
    form.alpha = heif->heif_image_handle_has_alpha_channel(handle) != 0;
    form.premultiplied = form.alpha && heif->heif_image_handle_is_premultiplied_alpha(handle) != 0;
    // An unknown depth, which libheif reports as -1, is treated as 8 bits.
    form.bits = std::clamp(heif->heif_image_handle_get_luma_bits_per_pixel(handle), 8, 16);
    // This layout has to match samples and sampleBytes below, and the way ConvertRow steps through
    // a row.
    const heif_chroma chroma =
        form.bits > 8
            ? (form.alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
            : (form.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    const auto transform = ColourTransform::ToSrgb(
        form.bits > 8 ? SourceColours::kRgb16 : SourceColours::kRgb, ProfileOf(handle));
    // RowForm only borrows the transform; the local above owns it and outlives the row loop. Null
    // means the colours are used as they are.
    form.transform = transform.get();

    const std::unique_ptr<heif_decoding_options, OptionsFree> options(
        heif->heif_decoding_options_alloc());
    if (!options) return std::nullopt;
    heif_image* decoded = nullptr;
    const heif_error error =
        heif->heif_decode_image(handle, &decoded, heif_colorspace_RGB, chroma, options.get());
    const std::unique_ptr<const heif_image, ImageRelease> image(decoded);
    if (error.code != heif_error_Ok || !image) {
      why = FailureOf(error);
      return std::nullopt;
    }
    int stride = 0;
    const std::uint8_t* plane =
        heif->heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int samples = form.alpha ? 4 : 3;
    const int sampleBytes = form.bits > 8 ? 2 : 1;
    // ConvertRow trusts the sizes taken from the handle, so the decoded picture must have exactly
    // those. Rows may be padded, so the stride may be larger than a row but not smaller: 100
    // pixels of 16-bit RGBA need 800 bytes.
    if (plane == nullptr || heif->heif_image_get_primary_width(image.get()) != form.width ||
        heif->heif_image_get_primary_height(image.get()) != height ||
        stride < form.width * samples * sampleBytes) {
      why = DecodeFailure::kDamaged;
      return std::nullopt;
    }
    const auto size = RasterBytes(form.width, height, 3);
    if (!size) {
      why = DecodeFailure::kTooLarge;
      return std::nullopt;
    }
    Raster raster;
    raster.width = form.width;
    raster.height = height;
    raster.channels = 3;
    raster.pixels.resize(*size);
    // One row of scratch space, reused for each row; it stays empty for 8-bit pictures, where
    // ConvertRow does not touch it.
    std::vector<std::uint16_t> wide(form.bits > 8 ? static_cast<std::size_t>(form.width) * 3 : 0);
    const std::size_t rowBytes = static_cast<std::size_t>(form.width) * 3;
    for (int y = 0; y < height; ++y) {
      // y is widened before the multiplication, so the byte offset of a late row in a large
      // picture does not overflow an int.
      ConvertRow(plane + static_cast<std::ptrdiff_t>(y) * stride, form, wide.data(),
                 raster.pixels.data() + static_cast<std::size_t>(y) * rowBytes);
    }
    return raster;
  } catch (const std::bad_alloc&) {
    why = DecodeFailure::kNotReadable;
    return std::nullopt;
  }
}

PhotoSegments ReadHeifPhotoInfo(std::span<const std::uint8_t> bytes) {
  PhotoSegments info;
  try {
    DecodeFailure failure{};
    const auto opened = Open(bytes, failure);
    if (!opened) return info;
    const HeifLibrary* heif = Libheif();
    const heif_image_handle* handle = opened->primary.get();
    heif_item_id exif = 0;
    // Room for one ID is given, so only the first Exif item is used.
    if (heif->heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &exif, 1) == 1) {
      info.exif = ExifOfItem(Metadata(handle, exif));
    }
    std::array<heif_item_id, 8> mime{};
    const int count = heif->heif_image_handle_get_list_of_metadata_block_IDs(
        handle, "mime", mime.data(), static_cast<int>(mime.size()));
    // Looks at no more than 8 items and stops at the first that yields XMP; an RDF item that comes
    // out empty lets the search go on.
    for (int i = 0; i < std::min<int>(count, mime.size()) && info.xmp.empty(); ++i) {
      const char* type = heif->heif_image_handle_get_metadata_content_type(handle, mime[i]);
      if (type == nullptr || std::string_view(type) != "application/rdf+xml") continue;
      info.xmp = XmpSegmentOf(Metadata(handle, mime[i]));
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory while reading the XMP also drops Exif already found.
    return {};
  }
  return info;
}

}  // namespace bj::imaging
