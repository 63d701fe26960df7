#include "imaging/colour/display_profile.h"

#include <new>

namespace bj::imaging {

namespace {

struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

// The ICC bytes of a profile Little CMS made; empty when it made none or cannot save it.
Bytes Saved(const Profile& profile) {
  try {
    cmsUInt32Number size = 0;
    if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0) return {};
    Bytes bytes(size);
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) return {};
    bytes.resize(size);
    return bytes;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace

Bytes RgbProfile(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries, const ToneCurve& curve) {
  if (!curve) return {};
  cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
  return Saved(Profile(cmsCreateRGBProfile(&white, &primaries, curves)));
}

Bytes GreyProfile(const ToneCurve& curve) {
  if (!curve) return {};
  return Saved(Profile(cmsCreateGrayProfile(cmsD50_xyY(), curve.get())));
}

}  // namespace bj::imaging
