#include "imaging/formats/tiff_library.h"

#include "platform/shared_library.h"

namespace bj::imaging {

namespace {

struct LoadedTiffLibrary {
  SharedLibrary library;
  TiffLibrary functions;
  bool complete = false;
};

LoadedTiffLibrary Load() {
  LoadedTiffLibrary loaded;
  loaded.library = SharedLibrary::Open(BATCHJPEG_LIBTIFF_SONAME);
  TiffLibrary& f = loaded.functions;
  const SharedLibrary& l = loaded.library;
  decltype(&::TIFFSetErrorHandler) setErrorHandler = nullptr;
  decltype(&::TIFFSetWarningHandler) setWarningHandler = nullptr;
  loaded.complete = l.Bind(f.TIFFClientOpen, "TIFFClientOpen") &&
                    l.Bind(f.TIFFClose, "TIFFClose") && l.Bind(f.TIFFGetField, "TIFFGetField") &&
                    l.Bind(f.TIFFGetFieldDefaulted, "TIFFGetFieldDefaulted") &&
                    l.Bind(f.TIFFRGBAImageOK, "TIFFRGBAImageOK") &&
                    l.Bind(f.TIFFIsCODECConfigured, "TIFFIsCODECConfigured") &&
                    l.Bind(f.TIFFReadRGBAImageOriented, "TIFFReadRGBAImageOriented") &&
                    l.Bind(setErrorHandler, "TIFFSetErrorHandler") &&
                    l.Bind(setWarningHandler, "TIFFSetWarningHandler");
  if (loaded.complete) {
    setErrorHandler(nullptr);
    setWarningHandler(nullptr);
  }
  return loaded;
}

}  // namespace

const TiffLibrary* Libtiff() {
  // Opened once, by whichever thread reads the first TIFF; kept open until the end.
  static const LoadedTiffLibrary loaded = Load();
  return loaded.complete ? &loaded.functions : nullptr;
}

}  // namespace bj::imaging
