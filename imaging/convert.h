// The JPEG conversion that both programs use for their output files.
#pragma once

#include <cstdint>
#include <string_view>

namespace bj::imaging {

enum ConvertResult : std::int32_t {
  kConvertOk = 1,
  kConvertNoSource = -1,
  kConvertUnsupported = -3,
  kConvertEncodeError = -4,
  kConvertBadParameter = -7,
  kConvertCannotWrite = -8,   // the target cannot be created or written
  kConvertDiskFull = -9,      // no space or quota left, or the file is too large
  kConvertDamaged = -10,      // the decoder found missing or corrupt data
  kConvertUnreadable = -11,   // the source exists but cannot be opened or read
};

// Reads the source by content (JPEG, BMP, TIFF, PNG, PCX) and writes a baseline JPEG
// with the JFIF header only. The target is replaced only when the whole JPEG was
// written, so the target may be the source itself.
std::int32_t ConvertToJpeg(std::string_view sourcePath, std::string_view targetPath, bool greyOutput,
                           std::int32_t quality, bool optimisedCoding, std::int32_t smoothing);

}  // namespace bj::imaging
