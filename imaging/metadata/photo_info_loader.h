// The photo information module (photo_info_module/): Exiv2 behind a plain C boundary,
// carried by the program as bytes and loaded the first time a process asks for it, so
// that a process that keeps no photo information never loads it. The editor of an
// output's information and the reader of a PNG's or TIFF's share the one loaded module.
#pragma once

#include "imaging/metadata/photo_info_module/photo_info_abi.h"
#include "platform/text.h"

namespace bj::imaging {

struct PhotoInfoModule {
  BjDescribeOutput* describe = nullptr;
  BjReadFileInfo* readFileInfo = nullptr;
  BjFreeSegment* free = nullptr;

  // The bytes of a segment the module gave, the segment freed with the module's own
  // allocator; empty for none, or when there is no memory to copy it.
  Bytes Take(BjSegment segment) const;
};

// The module, loaded on the first call; null when it cannot be loaded.
const PhotoInfoModule* LoadedPhotoInfoModule();

}  // namespace bj::imaging
