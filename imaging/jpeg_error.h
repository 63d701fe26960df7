// libjpeg reports a fatal error by calling error_exit, which must not return, and
// prints warnings on stderr by default. Here an error becomes a false return of the
// step that hit it, and nothing is ever printed.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace bj::imaging {

struct JpegErrorManager {
  jpeg_error_mgr library;  // first member: the library's err pointer is also ours
  std::jmp_buf jump;
};

// Fills the manager and returns what the library's err field takes. Warnings (corrupt
// data the library recovers from) are counted by the library and otherwise ignored.
jpeg_error_mgr* SilentJpegErrors(JpegErrorManager& manager);

// Runs step(context); false when the library raised an error inside it. The step's
// own frame and everything it calls up to the library must hold no objects with
// destructors, since the error unwinds them without running any.
bool RunJpegStep(JpegErrorManager& manager, void (*step)(void*), void* context);

}  // namespace bj::imaging
