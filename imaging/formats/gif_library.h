// giflib, opened when the first GIF picture is read rather than by the dynamic loader
// at start: a worker that converts a JPEG or a PNG never needs it.
#pragma once

#include <gif_lib.h>

namespace bj::imaging {

// The giflib functions the GIF reader calls, with their own names.
struct GifLibrary {
  decltype(&::DGifOpen) DGifOpen = nullptr;
  decltype(&::DGifCloseFile) DGifCloseFile = nullptr;
  decltype(&::DGifGetRecordType) DGifGetRecordType = nullptr;
  decltype(&::DGifGetImageDesc) DGifGetImageDesc = nullptr;
  decltype(&::DGifGetExtension) DGifGetExtension = nullptr;
  decltype(&::DGifGetExtensionNext) DGifGetExtensionNext = nullptr;
  decltype(&::DGifGetLine) DGifGetLine = nullptr;
};

// giflib, opened on the first call; null when it is not installed or lacks one of the
// functions, and then no GIF picture reads.
const GifLibrary* Giflib();

}  // namespace bj::imaging
