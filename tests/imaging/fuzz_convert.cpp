// The conversion of any bytes, as a source file and in memory, with and without the
// source's photo information (hostile Exif, XMP, IPTC and ICC segments kept, rewritten
// and converted through) and the keeping of a larger original: it may refuse them, never
// crash.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "imaging/convert/convert.h"
#include "platform/file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  char folder[] = "/tmp/fuzz-convert-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 0;
  const std::string source = std::string(folder) + "/source";
  if (bj::WriteFile(source, std::span<const std::uint8_t>(data, size))) {
    // Once to a new file, once in place: both paths of the target handling.
    bj::imaging::ConvertToJpeg(source, std::string(folder) + "/target.jpg", false, 60, true, 0,
                               {.keepMetadata = true, .keepLarger = true});
    bj::imaging::ConvertToJpeg(source, source, size % 2 == 1, 75, false, 10);
  }
  std::filesystem::remove_all(folder);
  bj::Bytes jpeg;
  bj::imaging::ConvertToJpeg(std::span<const std::uint8_t>(data, size), jpeg, false, 60, true, 0,
                             {.keepMetadata = size % 2 == 0, .keepLarger = size % 3 == 0});
  return 0;
}
