// A system library that the program opens itself the first time a file needs it (see
// SharedLibrary), with the table of its functions that the program calls. Declared as a
// constinit object, it costs nothing until then: no code runs for it at start, and the
// dynamic loader does not load the library with the program.
#pragma once

#include <mutex>

#include "platform/shared_library.h"

namespace bj {

template <typename Functions>
class LibraryOnFirstUse {
 public:
  // Binds each function of the table by its own name (SharedLibrary::Bind); false when
  // one is missing. Once all are bound it may make the library's one-time settings.
  using BindFunctions = bool (*)(const SharedLibrary& library, Functions& functions);

  // The library by its versioned name, which comes from the build.
  constexpr LibraryOnFirstUse(const char* soname, BindFunctions bind)
      : soname_(soname), bind_(bind) {}

  LibraryOnFirstUse(const LibraryOnFirstUse&) = delete;
  LibraryOnFirstUse& operator=(const LibraryOnFirstUse&) = delete;

  // The bound table; null when the library is not installed or lacks one of the
  // functions, and then the files that need it do not read. The library is opened and
  // bound once, by whichever thread asks first; the others wait for that answer.
  const Functions* functions() {
    std::call_once(opened_, [this] {
      SharedLibrary library = SharedLibrary::Open(soname_);
      if (!library.valid() || !bind_(library, functions_)) return;
      std::move(library).KeepLoaded();
      complete_ = true;
    });
    return complete_ ? &functions_ : nullptr;
  }

 private:
  const char* soname_;
  BindFunctions bind_;
  std::once_flag opened_;
  Functions functions_{};
  bool complete_ = false;
};

}  // namespace bj
