/*
 * Builds an RGB profile in Little CMS and serialises it to bytes; a missing curve, a failed
 * creation or save, or memory running out gives an empty result.
 */
#include "imaging/colour/rgb_profile.h"

#include <new>

namespace bj::imaging {

namespace {

struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};

}  // namespace

Bytes RgbProfile(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries, const ToneCurve& curve) {
  if (!curve) return {};
  try {
    cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    const std::unique_ptr<void, ProfileCloser> profile(
        cmsCreateRGBProfile(&white, &primaries, curves));
    cmsUInt32Number size = 0;
    // The null buffer asks only for the size, so that the second call has room to write.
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
