// libheif, opened when the first HEIC, HEIF or AVIF picture is read rather than by the
// dynamic loader at start: with its codecs (libde265, dav1d, aom, x265) it is the
// heaviest library the program uses, and a worker that converts a JPEG never needs it.
#pragma once

#include <libheif/heif.h>

namespace bj::imaging {

// The libheif functions the HEIF reader calls, with their own names.
struct HeifLibrary {
  decltype(&::heif_init) heif_init = nullptr;
  decltype(&::heif_context_alloc) heif_context_alloc = nullptr;
  decltype(&::heif_context_free) heif_context_free = nullptr;
  decltype(&::heif_context_read_from_memory_without_copy)
      heif_context_read_from_memory_without_copy = nullptr;
  decltype(&::heif_context_set_max_decoding_threads) heif_context_set_max_decoding_threads =
      nullptr;
  decltype(&::heif_context_get_primary_image_handle) heif_context_get_primary_image_handle =
      nullptr;
  decltype(&::heif_image_handle_release) heif_image_handle_release = nullptr;
  decltype(&::heif_image_handle_get_width) heif_image_handle_get_width = nullptr;
  decltype(&::heif_image_handle_get_height) heif_image_handle_get_height = nullptr;
  decltype(&::heif_image_handle_has_alpha_channel) heif_image_handle_has_alpha_channel = nullptr;
  decltype(&::heif_image_handle_is_premultiplied_alpha) heif_image_handle_is_premultiplied_alpha =
      nullptr;
  decltype(&::heif_image_handle_get_luma_bits_per_pixel) heif_image_handle_get_luma_bits_per_pixel =
      nullptr;
  decltype(&::heif_image_handle_get_raw_color_profile_size)
      heif_image_handle_get_raw_color_profile_size = nullptr;
  decltype(&::heif_image_handle_get_raw_color_profile) heif_image_handle_get_raw_color_profile =
      nullptr;
  decltype(&::heif_image_handle_get_nclx_color_profile) heif_image_handle_get_nclx_color_profile =
      nullptr;
  decltype(&::heif_nclx_color_profile_free) heif_nclx_color_profile_free = nullptr;
  decltype(&::heif_image_handle_get_list_of_metadata_block_IDs)
      heif_image_handle_get_list_of_metadata_block_IDs = nullptr;
  decltype(&::heif_image_handle_get_metadata_content_type)
      heif_image_handle_get_metadata_content_type = nullptr;
  decltype(&::heif_image_handle_get_metadata_size) heif_image_handle_get_metadata_size = nullptr;
  decltype(&::heif_image_handle_get_metadata) heif_image_handle_get_metadata = nullptr;
  decltype(&::heif_decoding_options_alloc) heif_decoding_options_alloc = nullptr;
  decltype(&::heif_decoding_options_free) heif_decoding_options_free = nullptr;
  decltype(&::heif_decode_image) heif_decode_image = nullptr;
  decltype(&::heif_image_release) heif_image_release = nullptr;
  decltype(&::heif_image_get_primary_width) heif_image_get_primary_width = nullptr;
  decltype(&::heif_image_get_primary_height) heif_image_get_primary_height = nullptr;
  decltype(&::heif_image_get_plane_readonly) heif_image_get_plane_readonly = nullptr;
};

// libheif, opened and initialised on the first call and kept to the end (its codecs may
// hold threads); null when it is not installed or lacks one of the functions, and then
// no HEIF picture reads.
const HeifLibrary* Libheif();

}  // namespace bj::imaging
