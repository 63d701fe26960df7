/*
 * Passes a source's Exif and XMP through the photo information module and returns its rewritten
 * blocks as owned bytes, or nothing when the module fails.
 */
#include "imaging/metadata/photo_info_editor.h"

#include "imaging/metadata/photo_info_loader.h"

namespace bj::imaging {

DescribedInfo DescribeOutput(std::span<const std::uint8_t> exif,
                             std::span<const std::uint8_t> xmp, const OutputFacts& output) {
  // Tested first, so that a picture with neither block does not load the module.
  if (exif.empty() && xmp.empty()) return {};
  const PhotoInfoModule* module = LoadedPhotoInfoModule();
  if (module == nullptr) return {};
  const BjOutputDescription description{output.width, output.height,
                                        output.coloursConverted ? 1 : 0};
  BjSegment exifOut{nullptr, 0};
  BjSegment xmpOut{nullptr, 0};
  if (module->describe(exif.data(), exif.size(), xmp.data(), xmp.size(), &description, &exifOut,
                       &xmpOut) != 0) {
    return {};
  }
  DescribedInfo described;
  // Take also frees the module's memory, so each segment is taken exactly once.
  described.exif = module->Take(exifOut);
  described.xmp = module->Take(xmpOut);
  return described;
}

}  // namespace bj::imaging
