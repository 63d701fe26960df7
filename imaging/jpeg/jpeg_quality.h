// The quality a JPEG was saved at, as libjpeg's quality scale would name it.
#pragma once

#include "imaging/jpeg/jpeg_error.h"  // jpeglib.h, with what it needs declared before it

namespace bj::imaging {

// The quality (1 to 100) whose luminance table, as libjpeg scales its standard table
// and limits it to baseline values, is nearest the given one (the smallest sum of
// differences; of equals, the higher quality). A file that another encoder wrote gets
// the quality its table comes closest to. 0 when there is no table or the library
// cannot be asked.
int EstimatedQuality(const JQUANT_TBL* luminance);

}  // namespace bj::imaging
