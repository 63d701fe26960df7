#include "imaging/formats/gif_library.h"

#include "platform/shared_library.h"

namespace bj::imaging {

namespace {

struct LoadedGifLibrary {
  SharedLibrary library;
  GifLibrary functions;
  bool complete = false;
};

LoadedGifLibrary Load() {
  LoadedGifLibrary loaded;
  loaded.library = SharedLibrary::Open(BATCHJPEG_GIFLIB_SONAME);
  GifLibrary& f = loaded.functions;
  const SharedLibrary& l = loaded.library;
  loaded.complete = l.Bind(f.DGifOpen, "DGifOpen") && l.Bind(f.DGifCloseFile, "DGifCloseFile") &&
                    l.Bind(f.DGifGetRecordType, "DGifGetRecordType") &&
                    l.Bind(f.DGifGetImageDesc, "DGifGetImageDesc") &&
                    l.Bind(f.DGifGetExtension, "DGifGetExtension") &&
                    l.Bind(f.DGifGetExtensionNext, "DGifGetExtensionNext") &&
                    l.Bind(f.DGifGetLine, "DGifGetLine");
  return loaded;
}

}  // namespace

const GifLibrary* Giflib() {
  // Opened once, by whichever thread reads the first GIF; kept open until the end.
  static const LoadedGifLibrary loaded = Load();
  return loaded.complete ? &loaded.functions : nullptr;
}

}  // namespace bj::imaging
