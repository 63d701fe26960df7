#include "platform/shared_library.h"

#include <dlfcn.h>

namespace bj {

SharedLibrary SharedLibrary::Open(const char* soname) {
  SharedLibrary library;
  // Local binding keeps the library's symbols out of the worker's own namespace, so two
  // libraries that bring the same name (a codec linked twice) do not collide.
  library.handle_.reset(::dlopen(soname, RTLD_NOW | RTLD_LOCAL));
  return library;
}

void* SharedLibrary::Symbol(const char* name) const {
  if (!handle_) return nullptr;
  return ::dlsym(handle_.get(), name);
}

void SharedLibrary::Closer::operator()(void* handle) const { ::dlclose(handle); }

}  // namespace bj
