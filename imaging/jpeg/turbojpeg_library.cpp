#include "imaging/jpeg/turbojpeg_library.h"

#include "platform/shared_library.h"

namespace bj::imaging {

namespace {

struct LoadedTurboJpeg {
  SharedLibrary library;
  TurboJpegLibrary functions;
  bool complete = false;
};

LoadedTurboJpeg Load() {
  LoadedTurboJpeg loaded;
  loaded.library = SharedLibrary::Open(BATCHJPEG_TURBOJPEG_SONAME);
  TurboJpegLibrary& f = loaded.functions;
  const SharedLibrary& l = loaded.library;
  loaded.complete = l.Bind(f.tjInitTransform, "tjInitTransform") &&
                    l.Bind(f.tjTransform, "tjTransform") &&
                    l.Bind(f.tjInitCompress, "tjInitCompress") &&
                    l.Bind(f.tjEncodeYUVPlanes, "tjEncodeYUVPlanes") &&
                    l.Bind(f.tjDestroy, "tjDestroy") && l.Bind(f.tjFree, "tjFree");
  return loaded;
}

}  // namespace

const TurboJpegLibrary* TurboJpeg() {
  // Opened once, by whichever thread needs it first; kept open until the end.
  static const LoadedTurboJpeg loaded = Load();
  return loaded.complete ? &loaded.functions : nullptr;
}

}  // namespace bj::imaging
