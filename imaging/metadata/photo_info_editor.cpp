#include "imaging/metadata/photo_info_editor.h"

#include <sys/mman.h>

#include <cstdio>
#include <memory>
#include <new>

#include "imaging/metadata/photo_info_module/photo_info_abi.h"
#include "platform/file_descriptor.h"
#include "platform/shared_library.h"

// The built module, carried byte for byte (imaging/CMakeLists.txt).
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

struct Module {
  SharedLibrary library = LoadModule();
  BjDescribeOutput* describe = nullptr;
  BjFreeSegment* free = nullptr;
  bool bound = library.Bind(describe, BJ_DESCRIBE_OUTPUT) && library.Bind(free, BJ_FREE_SEGMENT);
};

const Module* Loaded() {
  static const Module module;
  return module.bound ? &module : nullptr;
}

// Takes the module's segment, freeing it with the module's own allocator.
Bytes Take(const Module& module, BjSegment segment) {
  Bytes bytes;
  try {
    if (segment.data != nullptr) bytes.assign(segment.data, segment.data + segment.size);
  } catch (const std::bad_alloc&) {
    bytes.clear();
  }
  module.free(segment.data);
  return bytes;
}

}  // namespace

DescribedInfo DescribeOutput(std::span<const std::uint8_t> exif,
                             std::span<const std::uint8_t> xmp, const OutputFacts& output) {
  if (exif.empty() && xmp.empty()) return {};
  const Module* module = Loaded();
  if (module == nullptr) return {};
  const BjOutputDescription description{output.width, output.height,
                                        output.coloursConverted ? 1 : 0};
  BjSegment exifOut{nullptr, 0};
  BjSegment xmpOut{nullptr, 0};
  if (module->describe(exif.data(), exif.size(), xmp.data(), xmp.size(), &description, &exifOut,
                       &xmpOut) != 0) {
    return {};
  }
  DescribedInfo described;
  described.exif = Take(*module, exifOut);
  described.xmp = Take(*module, xmpOut);
  return described;
}

}  // namespace bj::imaging
