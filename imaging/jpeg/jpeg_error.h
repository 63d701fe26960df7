// libjpeg reports a fatal error by calling error_exit, which must not return, and
// prints warnings on stderr by default. Here an error becomes a false return of the
// step that hit it, and nothing is ever printed.
#pragma once

#include <csetjmp>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace bj::imaging {

struct JpegErrorManager {
  jpeg_error_mgr library;  // first member: the library's err pointer is also ours
  std::jmp_buf jump;
  // Set once the library has warned of missing or corrupt data: a file cut short, or
  // scan data it could not make sense of. The library goes on by filling in what is
  // missing (grey, or a smeared copy of the rows before).
  bool damaged;
  // Whether such a warning ends the step as an error does, instead of letting the
  // library fill in.
  bool stopAtDamage;
};

// Fills the manager and returns what the library's err field takes.
jpeg_error_mgr* SilentJpegErrors(JpegErrorManager& manager, bool stopAtDamage = false);

// Runs step(context); false when the library raised an error inside it (or warned of
// damage, with stopAtDamage). The step's own frame and everything it calls up to the
// library must hold no objects with destructors, since the error unwinds them without
// running any.
bool RunJpegStep(JpegErrorManager& manager, void (*step)(void*), void* context);

}  // namespace bj::imaging
