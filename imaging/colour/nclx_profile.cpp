/*
 * Turns an nclx box's code points and chromaticities into ICC bytes. NclxProfile first sorts out
 * the boxes that need no conversion, then the chromaticities it cannot use, and hands the rest to
 * RgbProfile with the curve CurveOf picks by transfer code.
 */
#include "imaging/colour/nclx_profile.h"

#include "imaging/colour/display_profile.h"

namespace bj::imaging {

namespace {

constexpr int kPrimariesBt709 = 1;
constexpr int kUnspecified = 2;
constexpr int kTransferSrgb = 13;

// Little CMS's parametric curve 4: Y = (aX + b)^g from X = d on, Y = cX below.
ToneCurve CurveOf(int transfer) {
  switch (transfer) {
    case 1:
    case 6:
    case 14:
    case 15: {  // BT.709's camera curve, undone
      const cmsFloat64Number bt709[5] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
      return ToneCurve(cmsBuildParametricToneCurve(nullptr, 4, bt709));
    }
    case 4:
    case 5:
    case 8:
      return ToneCurve(cmsBuildGamma(nullptr, transfer == 4 ? 2.2 : transfer == 5 ? 2.8 : 1.0));
    // Codes 13 and 2 land here too, when the primaries are not sRGB's.
    default: {
      const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
      return ToneCurve(cmsBuildParametricToneCurve(nullptr, 4, srgb));
    }
  }
}

bool SrgbCurve(int transfer) { return transfer == kTransferSrgb || transfer == kUnspecified; }

}  // namespace

Bytes NclxProfile(const NclxColours& colours) {
  const bool srgbPrimaries =
      colours.primaries == kPrimariesBt709 || colours.primaries == kUnspecified;
  // Both must hold: BT.709 primaries with transfer 1 still go on to a profile, since the curve
  // differs.
  if (srgbPrimaries && SrgbCurve(colours.transfer)) return {};
  // A y of 0, the struct's default, would be a divisor in the step from xyY to XYZ.
  if (colours.redY <= 0 || colours.greenY <= 0 || colours.blueY <= 0 || colours.whiteY <= 0) {
    return {};
  }
  const cmsCIExyY white = {colours.whiteX, colours.whiteY, 1.0};
  const cmsCIExyYTRIPLE primaries = {{colours.redX, colours.redY, 1.0},
                                     {colours.greenX, colours.greenY, 1.0},
                                     {colours.blueX, colours.blueY, 1.0}};
  return RgbProfile(white, primaries, CurveOf(colours.transfer));
}

}  // namespace bj::imaging
