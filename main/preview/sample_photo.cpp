/*
 * Gives a view, not a copy, of the bytes between two external symbols, the second marking one past
 * the last.
 */
#include "main/preview/sample_photo.h"

extern "C" const std::uint8_t batchjpeg_sample_photo_begin[];
extern "C" const std::uint8_t batchjpeg_sample_photo_end[];

namespace bj::preview {

std::span<const std::uint8_t> SamplePhoto() {
  return {batchjpeg_sample_photo_begin, batchjpeg_sample_photo_end};
}

}  // namespace bj::preview
