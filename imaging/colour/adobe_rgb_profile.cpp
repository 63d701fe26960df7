/*
 * Describes the colour space by white point, primaries and gamma (563/256, about 2.2) and leaves
 * building the profile to RgbProfile.
 */
#include "imaging/colour/adobe_rgb_profile.h"

#include "imaging/colour/display_profile.h"

namespace bj::imaging {

Bytes AdobeRgbProfile() {
  const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
  return RgbProfile(d65, primaries, ToneCurve(cmsBuildGamma(nullptr, 563.0 / 256.0)));
}

}  // namespace bj::imaging
