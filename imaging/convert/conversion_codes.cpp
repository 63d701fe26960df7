/*
 * Checks settings and picture sizes against the conversion's limits, and maps decode failures to
 * its result codes.
 */
#include "imaging/convert/conversion_codes.h"

#include "imaging/convert/convert.h"

namespace bj::imaging {

bool ValidSettings(std::int32_t quality, std::int32_t smoothing) {
  return quality >= 1 && quality <= 100 && smoothing >= 0 && smoothing <= 100;
}

bool Encodable(std::int64_t width, std::int64_t height) {
  // Few pixels are not enough: 70000 x 10 exceeds libjpeg's 65500 a side.
  return WithinPixelLimit(width, height) && width <= kMaxJpegSide && height <= kMaxJpegSide;
}

std::int32_t CodeOf(DecodeFailure failure) {
  switch (failure) {
    case DecodeFailure::kDamaged:
      return kConvertDamaged;
    case DecodeFailure::kTooLarge:
      return kConvertTooLarge;
    case DecodeFailure::kNotReadable:
      // Shares the return below with any value outside the enum.
      break;
  }
  return kConvertUnsupported;
}

}  // namespace bj::imaging
