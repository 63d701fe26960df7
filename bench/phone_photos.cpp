// Phone-sized pictures for the HEIC, AVIF and WebP benchmark, made from a photograph
// with libheif's and libwebp's own encoders: the tiles of a HEIC as an iPhone stores it
// (48 of 512 x 512, Display P3 signalled by an nclx box; heif_grid.py joins them into
// one grid picture, which libheif cannot write), an AVIF, and a WebP as the web serves it.
//   bench_phone_photos <photo.jpg> <output stem>
// writes <stem>.tiles.heic (8 x 6 tiles, row by row, for a grid of 4000 x 3000),
// <stem>.avif and <stem>.webp (4000 x 3000); exit status 1 when the photograph does not
// read or an encoder fails.
#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/camera_photo.h"
#include "platform/file.h"
#include "tests/imaging/heif_webp_writers.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kTile = 512;

// Every tile of the picture, the last row and column filled out with its edge pixels.
bj::Bytes HeicTiles(const bj::imaging::Raster& rgb) {
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
  heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
  heif_nclx_color_profile_set_color_primaries(nclx, heif_color_primaries_SMPTE_EG_432_1);
  heif_nclx_color_profile_set_transfer_characteristics(nclx,
                                                       heif_transfer_characteristic_IEC_61966_2_1);
  heif_nclx_color_profile_set_matrix_coefficients(nclx, heif_matrix_coefficients_ITU_R_BT_601_6);
  nclx->full_range_flag = 1;
  heif_encoding_options* options = heif_encoding_options_alloc();
  options->output_nclx_profile = nclx;
  options->macOS_compatibility_workaround_no_nclx_profile = 0;
  bool encoded = encoder != nullptr;
  if (encoded) heif_encoder_set_lossy_quality(encoder, 60);
  for (int top = 0; encoded && top < kHeight; top += kTile) {
    for (int left = 0; encoded && left < kWidth; left += kTile) {
      heif_image* tile = nullptr;
      heif_image_create(kTile, kTile, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &tile);
      heif_image_add_plane(tile, heif_channel_interleaved, kTile, kTile, 8);
      heif_image_set_nclx_color_profile(tile, nclx);
      int stride = 0;
      std::uint8_t* plane = heif_image_get_plane(tile, heif_channel_interleaved, &stride);
      for (int y = 0; y < kTile; ++y) {
        const int from = std::min(top + y, kHeight - 1);
        for (int x = 0; x < kTile; ++x) {
          const std::uint8_t* pixel =
              rgb.pixels.data() + (static_cast<std::size_t>(from) * kWidth +
                                   static_cast<std::size_t>(std::min(left + x, kWidth - 1))) * 3;
          std::copy(pixel, pixel + 3, plane + static_cast<std::ptrdiff_t>(y) * stride + x * 3);
        }
      }
      encoded = heif_context_encode_image(context, tile, encoder, options, nullptr).code ==
                heif_error_Ok;
      heif_image_release(tile);
    }
  }
  bj::Bytes out;
  if (encoded) {
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = [](heif_context*, const void* data, size_t size, void* target) {
      const auto* from = static_cast<const std::uint8_t*>(data);
      static_cast<bj::Bytes*>(target)->insert(static_cast<bj::Bytes*>(target)->end(), from,
                                              from + size);
      return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
    };
    heif_context_write(context, &writer, &out);
  }
  heif_encoding_options_free(options);
  heif_nclx_color_profile_free(nclx);
  if (encoder != nullptr) heif_encoder_release(encoder);
  heif_context_free(context);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <photo.jpg> <output stem>\n", argv[0]);
    return 2;
  }
  const auto rgb = bench::CameraPixels(argv[1], kWidth, kHeight, 8);
  if (!rgb) return 1;
  const std::string stem = argv[2];
  const bj::Bytes tiles = HeicTiles(*rgb);
  picture_writers::HeifForm avifForm;
  avifForm.format = heif_compression_AV1;
  avifForm.quality = 60;
  const bj::Bytes avif = picture_writers::MakeHeif(rgb->pixels, kWidth, kHeight, 3, avifForm);
  const bj::Bytes webp = picture_writers::MakeWebp(rgb->pixels, kWidth, kHeight, 3);
  const bool written = !tiles.empty() && !avif.empty() && !webp.empty() &&
                       bj::WriteFile(stem + ".tiles.heic", tiles) &&
                       bj::WriteFile(stem + ".avif", avif) && bj::WriteFile(stem + ".webp", webp);
  return written ? 0 : 1;
}
