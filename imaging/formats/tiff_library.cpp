/*
 * Binds the libtiff functions the readers need into one table the first time Libtiff is called,
 * and hands the same table to later callers.
 */
#include "imaging/formats/tiff_library.h"

#include "platform/library_on_first_use.h"

namespace bj::imaging {

namespace {

bool Bind(const SharedLibrary& library, TiffLibrary& f) {
  decltype(&::TIFFSetErrorHandler) setErrorHandler = nullptr;
  decltype(&::TIFFSetWarningHandler) setWarningHandler = nullptr;
  // The chain stops at the first name that fails to bind, so both setters are sure to be filled
  // only when `bound` is true.
  const bool bound = library.Bind(f.TIFFClientOpen, "TIFFClientOpen") &&
                     library.Bind(f.TIFFClose, "TIFFClose") &&
                     library.Bind(f.TIFFGetField, "TIFFGetField") &&
                     library.Bind(f.TIFFGetFieldDefaulted, "TIFFGetFieldDefaulted") &&
                     library.Bind(f.TIFFRGBAImageOK, "TIFFRGBAImageOK") &&
                     library.Bind(f.TIFFIsCODECConfigured, "TIFFIsCODECConfigured") &&
                     library.Bind(f.TIFFReadRGBAImageOriented, "TIFFReadRGBAImageOriented") &&
                     library.Bind(setErrorHandler, "TIFFSetErrorHandler") &&
                     library.Bind(setWarningHandler, "TIFFSetWarningHandler");
  // libtiff keeps its handlers globally rather than per file, so clearing them once here covers
  // each TIFF opened afterwards.
  if (bound) {
    setErrorHandler(nullptr);
    setWarningHandler(nullptr);
  }
  return bound;
}

constinit LibraryOnFirstUse<TiffLibrary> libtiff(BATCHJPEG_LIBTIFF_SONAME, Bind);

}  // namespace

const TiffLibrary* Libtiff() { return libtiff.functions(); }

}  // namespace bj::imaging
