// The tests' HEIC, AVIF and WebP pictures, made in memory with libheif's and libwebp's
// own encoders (the test programs link them; the program itself opens them only when a
// file needs them). Pixels come from picture_writers.h, so the pictures are the same
// asymmetric quadrants as the other formats'.
#pragma once

#include <libheif/heif.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <string>

#include "tests/imaging/picture_writers.h"

namespace picture_writers {

struct HeifForm {
  heif_compression_format format = heif_compression_HEVC;
  int bits = 8;              // 8, or 10 held in 16-bit samples
  int orientation = 1;       // written as irot/imir boxes
  int nclxPrimaries = 0;     // 0: none of our own; 12: Display P3 (with sRGB's transfer)
  Bytes icc;                 // an ICC profile, when not empty
  Bytes exif;                // Exif data from "Exif\0\0" or the TIFF header on
  std::string xmp;           // an XMP packet, when not empty
  int quality = 92;
};

// Whether this machine's libheif can encode the format (x265 for HEVC, aom for AV1).
inline bool CanEncodeHeif(heif_compression_format format) {
  return heif_have_encoder_for_format(format) != 0;
}

// A HEIF of the 8-bit pixels (channels 3 or 4, top row first). With 10 bits, each
// sample is stored as its 8-bit value times 1023 / 255. Empty when the encoder fails.
inline Bytes MakeHeif(std::span<const std::uint8_t> pixels, int width, int height, int channels,
                      const HeifForm& form = {}) {
  const bool alpha = channels == 4;
  const heif_chroma chroma =
      form.bits > 8 ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                    : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
  heif_image* image = nullptr;
  heif_image_create(width, height, heif_colorspace_RGB, chroma, &image);
  heif_image_add_plane(image, heif_channel_interleaved, width, height, form.bits);
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = pixels.data() + static_cast<std::size_t>(y) * width * channels;
    std::uint8_t* out = plane + static_cast<std::ptrdiff_t>(y) * stride;
    for (int i = 0; i < width * channels; ++i) {
      if (form.bits == 8) {
        out[i] = in[i];
      } else {
        const unsigned value = (in[i] * 1023u + 127u) / 255u;
        out[2 * i] = static_cast<std::uint8_t>(value);
        out[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
      }
    }
  }
  heif_color_profile_nclx* nclx = nullptr;
  if (form.nclxPrimaries != 0) {
    nclx = heif_nclx_color_profile_alloc();
    heif_nclx_color_profile_set_color_primaries(nclx, static_cast<std::uint16_t>(form.nclxPrimaries));
    heif_nclx_color_profile_set_transfer_characteristics(nclx, heif_transfer_characteristic_IEC_61966_2_1);
    heif_nclx_color_profile_set_matrix_coefficients(nclx, heif_matrix_coefficients_ITU_R_BT_601_6);
    nclx->full_range_flag = 1;
    heif_image_set_nclx_color_profile(image, nclx);
  }
  if (!form.icc.empty()) {
    heif_image_set_raw_color_profile(image, "prof", form.icc.data(), form.icc.size());
  }
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_context_get_encoder_for_format(context, form.format, &encoder);
  Bytes out;
  if (encoder != nullptr) {
    heif_encoder_set_lossy_quality(encoder, form.quality);
    heif_encoding_options* options = heif_encoding_options_alloc();
    options->image_orientation = static_cast<heif_orientation>(form.orientation);
    options->output_nclx_profile = nclx;
    options->macOS_compatibility_workaround_no_nclx_profile = 0;
    heif_image_handle* handle = nullptr;
    const heif_error encoded = heif_context_encode_image(context, image, encoder, options, &handle);
    if (encoded.code == heif_error_Ok) {
      if (!form.exif.empty()) {
        heif_context_add_exif_metadata(context, handle, form.exif.data(),
                                       static_cast<int>(form.exif.size()));
      }
      if (!form.xmp.empty()) {
        heif_context_add_XMP_metadata(context, handle, form.xmp.data(),
                                      static_cast<int>(form.xmp.size()));
      }
      heif_writer writer{};
      writer.writer_api_version = 1;
      writer.write = [](heif_context*, const void* data, size_t size, void* target) {
        auto* bytes = static_cast<Bytes*>(target);
        const auto* from = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), from, from + size);
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
      };
      heif_context_write(context, &writer, &out);
      heif_image_handle_release(handle);
    }
    heif_encoding_options_free(options);
    heif_encoder_release(encoder);
  }
  heif_context_free(context);
  heif_image_release(image);
  if (nclx != nullptr) heif_nclx_color_profile_free(nclx);
  return out;
}

// The quadrants (channels 3) as a HEIF.
inline Bytes MakeHeif(int width, int height, const HeifForm& form = {}) {
  return MakeHeif(MakePixels(width, height, 3), width, height, 3, form);
}

struct WebpForm {
  bool lossless = true;
  Bytes icc;
  Bytes exif;  // the EXIF chunk's payload: the TIFF structure
  std::string xmp;
};

// A WebP of the 8-bit pixels (channels 3 or 4), with the chunks the form asks for.
inline Bytes MakeWebp(std::span<const std::uint8_t> pixels, int width, int height, int channels,
                      const WebpForm& form = {}) {
  std::uint8_t* encoded = nullptr;
  const int stride = width * channels;
  std::size_t size = 0;
  if (channels == 4) {
    size = form.lossless ? WebPEncodeLosslessRGBA(pixels.data(), width, height, stride, &encoded)
                         : WebPEncodeRGBA(pixels.data(), width, height, stride, 95, &encoded);
  } else {
    size = form.lossless ? WebPEncodeLosslessRGB(pixels.data(), width, height, stride, &encoded)
                         : WebPEncodeRGB(pixels.data(), width, height, stride, 95, &encoded);
  }
  Bytes plain(encoded, encoded + size);
  WebPFree(encoded);
  if (form.icc.empty() && form.exif.empty() && form.xmp.empty()) return plain;
  WebPMux* mux = WebPMuxNew();
  const WebPData image{plain.data(), plain.size()};
  WebPMuxSetImage(mux, &image, 1);
  const auto chunk = [&](const char* fourcc, const std::uint8_t* data, std::size_t bytes) {
    if (bytes == 0) return;
    const WebPData payload{data, bytes};
    WebPMuxSetChunk(mux, fourcc, &payload, 1);
  };
  chunk("ICCP", form.icc.data(), form.icc.size());
  chunk("EXIF", form.exif.data(), form.exif.size());
  chunk("XMP ", reinterpret_cast<const std::uint8_t*>(form.xmp.data()), form.xmp.size());
  WebPData assembled{};
  WebPMuxAssemble(mux, &assembled);
  Bytes out(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  return out;
}

inline Bytes MakeWebp(int width, int height, const WebpForm& form = {}) {
  return MakeWebp(MakePixels(width, height, 3), width, height, 3, form);
}

}  // namespace picture_writers
