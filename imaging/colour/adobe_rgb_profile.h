// The Adobe RGB (1998) colour space as an ICC profile, for the photographs that are in it
// without carrying a profile: a camera set to Adobe RGB says so in its Exif alone.
#pragma once

#include "platform/text.h"

namespace bj::imaging {

// Built by Little CMS from the colour space's definition: its primaries, D65 white and a
// pure gamma of 563/256. Empty when Little CMS cannot make it.
Bytes AdobeRgbProfile();

}  // namespace bj::imaging
