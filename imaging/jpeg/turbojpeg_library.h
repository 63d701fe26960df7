// TurboJPEG, libjpeg-turbo's own interface, opened when a picture first needs it rather
// than by the dynamic loader at start: a worker that neither turns a JPEG losslessly nor
// searches for a size never loads it.
#pragma once

#include <turbojpeg.h>

namespace bj::imaging {

// The TurboJPEG functions the program calls, with their own names.
struct TurboJpegLibrary {
  decltype(&::tjInitTransform) tjInitTransform = nullptr;
  decltype(&::tjTransform) tjTransform = nullptr;
  decltype(&::tjInitCompress) tjInitCompress = nullptr;
  decltype(&::tjEncodeYUVPlanes) tjEncodeYUVPlanes = nullptr;
  decltype(&::tjDestroy) tjDestroy = nullptr;
  decltype(&::tjFree) tjFree = nullptr;
};

// TurboJPEG, opened on the first call; null when it is not installed or lacks one of
// the functions.
const TurboJpegLibrary* TurboJpeg();

}  // namespace bj::imaging
