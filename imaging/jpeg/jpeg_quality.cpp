#include "imaging/jpeg/jpeg_quality.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace bj::imaging {

namespace {

// libjpeg's frames for the estimate: plain data only, since a library error jumps out.
struct Estimate {
  jpeg_compress_struct info;
  JpegErrorManager errors;
  const JQUANT_TBL* table;
  int quality;
};

// The library's own tables at every quality, compared with the file's.
void Compare(void* context) {
  Estimate& estimate = *static_cast<Estimate*>(context);
  j_compress_ptr info = &estimate.info;
  jpeg_create_compress(info);
  info->in_color_space = JCS_RGB;
  info->input_components = 3;
  jpeg_set_defaults(info);
  long nearest = std::numeric_limits<long>::max();
  for (int quality = 1; quality <= 100; ++quality) {
    jpeg_set_quality(info, quality, TRUE);
    const JQUANT_TBL& scaled = *info->quant_tbl_ptrs[0];
    long distance = 0;
    for (int i = 0; i < DCTSIZE2; ++i) {
      distance += std::labs(static_cast<long>(scaled.quantval[i]) - estimate.table->quantval[i]);
    }
    if (distance <= nearest) {
      nearest = distance;
      estimate.quality = quality;
    }
  }
}

}  // namespace

int EstimatedQuality(const JQUANT_TBL* luminance) {
  if (luminance == nullptr) return 0;
  Estimate estimate;
  std::memset(&estimate, 0, sizeof estimate);
  estimate.info.err = SilentJpegErrors(estimate.errors);
  estimate.table = luminance;
  const bool done = RunJpegStep(estimate.errors, Compare, &estimate);
  jpeg_destroy_compress(&estimate.info);
  return done ? estimate.quality : 0;
}

}  // namespace bj::imaging
