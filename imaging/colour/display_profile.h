// A display profile, RGB or grey, made by Little CMS from a colour space's definition, as
// the ICC bytes a picture would carry: for the pictures that name their colours some
// other way (an Exif mark, an nclx box, a PNG's gAMA and cHRM chunks).
#pragma once

#include <lcms2.h>

#include <memory>

#include "platform/text.h"

namespace bj::imaging {

struct ToneCurveFreer {
  void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
using ToneCurve = std::unique_ptr<cmsToneCurve, ToneCurveFreer>;

// The profile of the white point, primaries and one tone curve for all three channels.
// Empty when Little CMS cannot make or save it (no curve among them).
Bytes RgbProfile(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries, const ToneCurve& curve);

// The grey profile of one tone curve, with D50 white (a grey's white is white whatever
// its chromaticity). Empty as RgbProfile's.
Bytes GreyProfile(const ToneCurve& curve);

}  // namespace bj::imaging
