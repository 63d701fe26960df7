// The photo information that a PNG (eXIf, XMP in iTXt) or a TIFF (its Exif IFD, XMP and
// IPTC tags) carries in its own chunks and tags, read by the same Exiv2 module that
// makes an output's information true (photo_info_editor.h), so that it is loaded only by
// a process that keeps photo information.
#pragma once

#include <cstdint>
#include <span>

#include "imaging/metadata/photo_segments.h"

namespace bj::imaging {

// The Exif (its TIFF structure without the file's own picture tags), XMP and IPTC as
// the segments a JPEG holds them in; empty when the file has none, the module cannot
// read it, or the module cannot be loaded. The ICC profile is the reader's own.
PhotoSegments ReadFilePhotoInfo(std::span<const std::uint8_t> file);

}  // namespace bj::imaging
