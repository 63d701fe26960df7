/*
 * Binds libwebp and its demuxer into two separate tables, each on the first call of its own
 * accessor. A single name that fails to bind makes that whole table unavailable, so a caller that
 * gets a table can call any function in it without checking pointers.
 */
#include "imaging/formats/webp_library.h"

#include "platform/library_on_first_use.h"

namespace bj::imaging {

namespace {

bool BindDecoder(const SharedLibrary& library, WebpLibrary& f) {
  return library.Bind(f.WebPInitDecoderConfigInternal, "WebPInitDecoderConfigInternal") &&
         library.Bind(f.WebPDecode, "WebPDecode");
}

bool BindDemuxer(const SharedLibrary& library, WebpDemuxLibrary& f) {
  return library.Bind(f.WebPDemuxInternal, "WebPDemuxInternal") &&
         library.Bind(f.WebPDemuxDelete, "WebPDemuxDelete") &&
         library.Bind(f.WebPDemuxGetI, "WebPDemuxGetI") &&
         library.Bind(f.WebPDemuxGetFrame, "WebPDemuxGetFrame") &&
         library.Bind(f.WebPDemuxReleaseIterator, "WebPDemuxReleaseIterator") &&
         library.Bind(f.WebPDemuxGetChunk, "WebPDemuxGetChunk") &&
         library.Bind(f.WebPDemuxReleaseChunkIterator, "WebPDemuxReleaseChunkIterator");
}

// constinit makes the compiler reject run-time initialisation, so these objects are ready before
// other static constructors run.
constinit LibraryOnFirstUse<WebpLibrary> libwebp(BATCHJPEG_LIBWEBP_SONAME, BindDecoder);
constinit LibraryOnFirstUse<WebpDemuxLibrary> libwebpdemux(BATCHJPEG_LIBWEBPDEMUX_SONAME,
                                                           BindDemuxer);

}  // namespace

const WebpLibrary* Libwebp() { return libwebp.functions(); }

const WebpDemuxLibrary* Libwebpdemux() { return libwebpdemux.functions(); }

}  // namespace bj::imaging
