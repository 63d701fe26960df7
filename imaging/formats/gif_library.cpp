/*
 * Looks up the giflib functions by name when a GIF is first read, and hands the same filled table
 * to later callers.
 */
#include "imaging/formats/gif_library.h"

#include "platform/library_on_first_use.h"

namespace bj::imaging {

namespace {

bool Bind(const SharedLibrary& library, GifLibrary& f) {
  // The && chain stops at the first missing name, so one absent function makes the whole binding
  // fail.
  return library.Bind(f.DGifOpen, "DGifOpen") && library.Bind(f.DGifCloseFile, "DGifCloseFile") &&
         library.Bind(f.DGifGetRecordType, "DGifGetRecordType") &&
         library.Bind(f.DGifGetImageDesc, "DGifGetImageDesc") &&
         library.Bind(f.DGifGetExtension, "DGifGetExtension") &&
         library.Bind(f.DGifGetExtensionNext, "DGifGetExtensionNext") &&
         library.Bind(f.DGifGetLine, "DGifGetLine");
}

constinit LibraryOnFirstUse<GifLibrary> giflib(BATCHJPEG_GIFLIB_SONAME, Bind);

}  // namespace

const GifLibrary* Giflib() { return giflib.functions(); }

}  // namespace bj::imaging
