/*
 * Fills the table of libheif functions on first use and initialises the library once they are all
 * found. Libheif returns that one table to its callers, and the reader's deleters call it again to
 * release what libheif handed out. Bind is passed to the LibraryOnFirstUse object as the step that
 * turns an opened library into a usable table, and its result tells whether the table may be used.
 */
#include "imaging/formats/heif_library.h"

#include "platform/library_on_first_use.h"

namespace bj::imaging {

namespace {

bool Bind(const SharedLibrary& library, HeifLibrary& f) {
  // All or nothing: the chain stops at the first name not found. A function added to HeifLibrary
  // needs its line here too, or its pointer stays null; and a libheif without that function then
  // stops every HEIF picture from reading, not just the feature that wanted it.
  const bool bound =
      library.Bind(f.heif_init, "heif_init") &&
      library.Bind(f.heif_context_alloc, "heif_context_alloc") &&
      library.Bind(f.heif_context_free, "heif_context_free") &&
      library.Bind(f.heif_context_read_from_memory_without_copy,
                   "heif_context_read_from_memory_without_copy") &&
      library.Bind(f.heif_context_set_max_decoding_threads,
                   "heif_context_set_max_decoding_threads") &&
      library.Bind(f.heif_context_get_primary_image_handle,
                   "heif_context_get_primary_image_handle") &&
      library.Bind(f.heif_image_handle_release, "heif_image_handle_release") &&
      library.Bind(f.heif_image_handle_get_width, "heif_image_handle_get_width") &&
      library.Bind(f.heif_image_handle_get_height, "heif_image_handle_get_height") &&
      library.Bind(f.heif_image_handle_has_alpha_channel, "heif_image_handle_has_alpha_channel") &&
      library.Bind(f.heif_image_handle_is_premultiplied_alpha,
                   "heif_image_handle_is_premultiplied_alpha") &&
      library.Bind(f.heif_image_handle_get_luma_bits_per_pixel,
                   "heif_image_handle_get_luma_bits_per_pixel") &&
      library.Bind(f.heif_image_handle_get_raw_color_profile_size,
                   "heif_image_handle_get_raw_color_profile_size") &&
      library.Bind(f.heif_image_handle_get_raw_color_profile,
                   "heif_image_handle_get_raw_color_profile") &&
      library.Bind(f.heif_image_handle_get_nclx_color_profile,
                   "heif_image_handle_get_nclx_color_profile") &&
      library.Bind(f.heif_nclx_color_profile_free, "heif_nclx_color_profile_free") &&
      library.Bind(f.heif_image_handle_get_list_of_metadata_block_IDs,
                   "heif_image_handle_get_list_of_metadata_block_IDs") &&
      library.Bind(f.heif_image_handle_get_metadata_content_type,
                   "heif_image_handle_get_metadata_content_type") &&
      library.Bind(f.heif_image_handle_get_metadata_size, "heif_image_handle_get_metadata_size") &&
      library.Bind(f.heif_image_handle_get_metadata, "heif_image_handle_get_metadata") &&
      library.Bind(f.heif_decoding_options_alloc, "heif_decoding_options_alloc") &&
      library.Bind(f.heif_decoding_options_free, "heif_decoding_options_free") &&
      library.Bind(f.heif_decode_image, "heif_decode_image") &&
      library.Bind(f.heif_image_release, "heif_image_release") &&
      library.Bind(f.heif_image_get_primary_width, "heif_image_get_primary_width") &&
      library.Bind(f.heif_image_get_primary_height, "heif_image_get_primary_height") &&
      library.Bind(f.heif_image_get_plane_readonly, "heif_image_get_plane_readonly");
  // Runs only after a full binding, since heif_init itself is one of the looked-up pointers and
  // could be null otherwise. The null argument asks for libheif's default parameters.
  if (bound) f.heif_init(nullptr);
  return bound;
}

// constinit makes the compiler refuse any start-up code for this object, so it is ready before
// other static objects are constructed.
constinit LibraryOnFirstUse<HeifLibrary> libheif(BATCHJPEG_LIBHEIF_SONAME, Bind);

}  // namespace

const HeifLibrary* Libheif() { return libheif.functions(); }

}  // namespace bj::imaging
