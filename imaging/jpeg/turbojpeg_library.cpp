/*
 * Fills one table with the TurboJPEG entry points on first use, and TurboJpeg hands that table
 * out.
 */
#include "imaging/jpeg/turbojpeg_library.h"

#include "platform/library_on_first_use.h"

namespace bj::imaging {

namespace {

// The chain stops at the first name that does not bind, so true means every pointer in the table
// is set.
bool Bind(const SharedLibrary& library, TurboJpegLibrary& f) {
  return library.Bind(f.tjInitTransform, "tjInitTransform") &&
         library.Bind(f.tjTransform, "tjTransform") &&
         library.Bind(f.tjInitCompress, "tjInitCompress") &&
         library.Bind(f.tjEncodeYUVPlanes, "tjEncodeYUVPlanes") &&
         library.Bind(f.tjDestroy, "tjDestroy") && library.Bind(f.tjFree, "tjFree");
}

constinit LibraryOnFirstUse<TurboJpegLibrary> turbojpeg(BATCHJPEG_TURBOJPEG_SONAME, Bind);

}  // namespace

const TurboJpegLibrary* TurboJpeg() { return turbojpeg.functions(); }

}  // namespace bj::imaging
