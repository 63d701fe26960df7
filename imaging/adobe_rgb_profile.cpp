/*
 * Builds an ICC profile with Little CMS and returns it as bytes; a failing step, running out of
 * memory included, gives empty bytes. The unique_ptrs free the curve and the profile on every
 * path.
 */
#include "imaging/adobe_rgb_profile.h"

#include <lcms2.h>

#include <memory>
#include <new>

namespace bj::imaging {

namespace {

struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};

struct CurveFreer {
  void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};

}  // namespace

Bytes AdobeRgbProfile() {
  try {
    const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    const std::unique_ptr<cmsToneCurve, CurveFreer> gamma(cmsBuildGamma(nullptr, 563.0 / 256.0));
    if (!gamma) return {};
    // One curve serves all three channels; gamma stays its owner.
    cmsToneCurve* curves[3] = {gamma.get(), gamma.get(), gamma.get()};
    const std::unique_ptr<void, ProfileCloser> profile(cmsCreateRGBProfile(&d65, &primaries, curves));
    cmsUInt32Number size = 0;
    // The call without a buffer only reports the size needed; the second one writes.
    if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0) return {};
    Bytes bytes(size);
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) return {};
    bytes.resize(size);
    return bytes;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace bj::imaging
