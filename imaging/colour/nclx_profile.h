// The colours an nclx colour box names (the code points of ITU-T H.273 that HEIF and
// AVIF pictures carry in place of an ICC profile: an iPhone's Display P3 is primaries 12
// with sRGB's transfer) as the ICC profile that says the same, so that such a picture
// goes through the one conversion to sRGB that tagged pictures take.
#pragma once

#include "platform/text.h"

namespace bj::imaging {

struct NclxColours {
  int primaries = 2;  // 1 BT.709 (sRGB's), 2 unspecified, 9 BT.2020, 12 Display P3, ...
  int transfer = 2;   // 13 sRGB, 1/6/14/15 BT.709's, 4 gamma 2.2, 5 gamma 2.8, 8 linear
  // The chromaticities the primaries code stands for (x, y of red, green, blue, white).
  double redX = 0, redY = 0, greenX = 0, greenY = 0, blueX = 0, blueY = 0;
  double whiteX = 0, whiteY = 0;
};

// An RGB display profile of those primaries, white point and tone curve. Empty when the
// box names sRGB itself (BT.709 or unspecified primaries with sRGB's curve or an
// unspecified one: nothing to convert) or chromaticities that make no colour space. A
// transfer this program does not model (the HDR curves PQ and HLG among them) is taken
// as sRGB's.
Bytes NclxProfile(const NclxColours& colours);

}  // namespace bj::imaging
