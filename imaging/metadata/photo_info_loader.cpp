#include "imaging/metadata/photo_info_loader.h"

#include <sys/mman.h>

#include <cstdio>
#include <new>
#include <span>

#include "platform/file_descriptor.h"
#include "platform/shared_library.h"

// The built module, carried byte for byte (imaging/metadata/CMakeLists.txt).
extern "C" const unsigned char batchjpeg_photo_info_begin[];
extern "C" const unsigned char batchjpeg_photo_info_end[];

namespace bj::imaging {

namespace {

// The module's bytes in an anonymous memory file, loaded from there: nothing is written
// to any folder, and the module always matches the program that carries it.
SharedLibrary LoadModule() {
  FileDescriptor memory(::memfd_create("batchjpeg-photo-info", MFD_CLOEXEC));
  const std::span<const std::uint8_t> bytes(
      batchjpeg_photo_info_begin,
      static_cast<std::size_t>(batchjpeg_photo_info_end - batchjpeg_photo_info_begin));
  if (!memory.valid() || !memory.WriteAll(bytes)) return {};
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", memory.get());
  return SharedLibrary::Open(path);
}

struct Loaded {
  SharedLibrary library = LoadModule();
  PhotoInfoModule module;
  bool bound = library.Bind(module.describe, BJ_DESCRIBE_OUTPUT) &&
               library.Bind(module.readFileInfo, BJ_READ_FILE_INFO) &&
               library.Bind(module.free, BJ_FREE_SEGMENT);
};

}  // namespace

Bytes PhotoInfoModule::Take(BjSegment segment) const {
  Bytes bytes;
  try {
    if (segment.data != nullptr) bytes.assign(segment.data, segment.data + segment.size);
  } catch (const std::bad_alloc&) {
    bytes.clear();
  }
  free(segment.data);
  return bytes;
}

const PhotoInfoModule* LoadedPhotoInfoModule() {
  static const Loaded loaded;
  return loaded.bound ? &loaded.module : nullptr;
}

}  // namespace bj::imaging
