// A system library opened when a file first needs it, rather than by the dynamic loader
// at start: the worker converts one picture and exits, so a decoder that only some
// formats need must cost nothing to the others.
#pragma once

#include <memory>

namespace bj {

class SharedLibrary {
 public:
  // The library by its versioned name (for example "libheif.so.1"), its symbols bound
  // at once; an empty handle when it is not installed or cannot be loaded.
  static SharedLibrary Open(const char* soname);

  bool valid() const { return handle_ != nullptr; }

  // The address of a symbol, or null when the library lacks it.
  void* Symbol(const char* name) const;

  // Binds a function pointer of the caller's declared type; false when missing.
  template <typename Function>
  bool Bind(Function*& function, const char* name) const {
    function = reinterpret_cast<Function*>(Symbol(name));
    return function != nullptr;
  }

  // Leaves the library loaded until the process ends, for functions bound from it that
  // may be called to the very end: by a thread still at work while the program exits.
  void KeepLoaded() && { handle_.release(); }

 private:
  struct Closer {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, Closer> handle_;
};

}  // namespace bj
