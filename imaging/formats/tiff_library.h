// libtiff, opened when the first TIFF picture is read rather than by the dynamic loader
// at start: with the compression libraries it brings (zstd, xz, LERC, JBIG, WebP,
// libdeflate) it would cost every worker a good part of its start-up, and a TIFF is a
// rare picture among JPEGs.
#pragma once

#include <tiffio.h>

namespace bj::imaging {

// The libtiff functions the TIFF reader calls, with their own names.
struct TiffLibrary {
  decltype(&::TIFFClientOpen) TIFFClientOpen = nullptr;
  decltype(&::TIFFClose) TIFFClose = nullptr;
  decltype(&::TIFFGetField) TIFFGetField = nullptr;
  decltype(&::TIFFGetFieldDefaulted) TIFFGetFieldDefaulted = nullptr;
  decltype(&::TIFFRGBAImageOK) TIFFRGBAImageOK = nullptr;
  decltype(&::TIFFIsCODECConfigured) TIFFIsCODECConfigured = nullptr;
  decltype(&::TIFFReadRGBAImageOriented) TIFFReadRGBAImageOriented = nullptr;
};

// libtiff, opened on the first call with its error and warning handlers removed (it
// never prints); null when it is not installed or lacks one of the functions, and then
// no TIFF picture reads.
const TiffLibrary* Libtiff();

}  // namespace bj::imaging
