#include "imaging/metadata/photo_info_reader.h"

namespace bj::imaging {

PhotoSegments ReadFilePhotoInfo(std::span<const std::uint8_t> /*file*/) { return {}; }

}  // namespace bj::imaging
