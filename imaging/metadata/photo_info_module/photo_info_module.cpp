// Exif and XMP rewritten with Exiv2 to describe an output: its size, upright, its colour
// space when the pixels were converted, and no thumbnail. Exiv2 reports what it cannot
// read as exceptions; they end here, at the module's boundary, and the block concerned
// is dropped: an output never fails over its photo information.
#include <exiv2/exiv2.hpp>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "imaging/metadata/photo_info_module/photo_info_abi.h"

namespace {

constexpr std::string_view kExifSignature("Exif\0\0", 6);
constexpr std::string_view kXmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);
// A marker's length field counts itself.
constexpr std::size_t kMaxMarkerData = 65533;

bool StartsWith(const unsigned char* data, std::size_t size, std::string_view signature) {
  return data != nullptr && size >= signature.size() &&
         std::memcmp(data, signature.data(), signature.size()) == 0;
}

BjSegment Segment(std::string_view signature, const void* body, std::size_t bodySize) {
  const std::size_t size = signature.size() + bodySize;
  if (bodySize == 0 || size > kMaxMarkerData) return {nullptr, 0};
  auto* data = static_cast<unsigned char*>(std::malloc(size));
  if (data == nullptr) return {nullptr, 0};
  std::memcpy(data, signature.data(), signature.size());
  std::memcpy(data + signature.size(), body, bodySize);
  return {data, size};
}

bool Has(const Exiv2::ExifData& exif, const char* key) {
  return exif.findKey(Exiv2::ExifKey(key)) != exif.end();
}

bool Has(const Exiv2::XmpData& xmp, const char* key) {
  return xmp.findKey(Exiv2::XmpKey(key)) != xmp.end();
}

// The orientation upright, the size the output's, the thumbnail gone; after a colour
// conversion, sRGB in both of Exif's marks (the colour space and the DCF's index).
BjSegment DescribeExif(const unsigned char* segment, std::size_t size,
                       const BjOutputDescription& output) {
  if (!StartsWith(segment, size, kExifSignature) || size - kExifSignature.size() > UINT32_MAX) {
    return {nullptr, 0};
  }
  Exiv2::ExifData exif;
  const Exiv2::ByteOrder order =
      Exiv2::ExifParser::decode(exif, segment + kExifSignature.size(),
                                static_cast<std::uint32_t>(size - kExifSignature.size()));
  if (exif.empty()) return {nullptr, 0};
  Exiv2::ExifThumb(exif).erase();
  if (Has(exif, "Exif.Image.Orientation")) exif["Exif.Image.Orientation"] = std::uint16_t{1};
  if (Has(exif, "Exif.Image.ImageWidth")) {
    exif["Exif.Image.ImageWidth"] = static_cast<std::uint32_t>(output.width);
    exif["Exif.Image.ImageLength"] = static_cast<std::uint32_t>(output.height);
  }
  exif["Exif.Photo.PixelXDimension"] = static_cast<std::uint32_t>(output.width);
  exif["Exif.Photo.PixelYDimension"] = static_cast<std::uint32_t>(output.height);
  if (output.coloursConverted != 0) {
    exif["Exif.Photo.ColorSpace"] = std::uint16_t{1};
    if (Has(exif, "Exif.Iop.InteroperabilityIndex")) {
      exif["Exif.Iop.InteroperabilityIndex"] = std::string("R98");
    }
  }
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, order == Exiv2::invalidByteOrder ? Exiv2::littleEndian : order,
                            exif);
  return Segment(kExifSignature, blob.data(), blob.size());
}

// The same truths in XMP's own words, where the packet states them.
BjSegment DescribeXmp(const unsigned char* segment, std::size_t size,
                      const BjOutputDescription& output) {
  if (!StartsWith(segment, size, kXmpSignature)) return {nullptr, 0};
  const std::string packet(reinterpret_cast<const char*>(segment) + kXmpSignature.size(),
                           size - kXmpSignature.size());
  Exiv2::XmpData xmp;
  if (Exiv2::XmpParser::decode(xmp, packet) != 0) return {nullptr, 0};
  // A packet without a property states nothing that could be untrue.
  if (xmp.empty()) return Segment(kXmpSignature, packet.data(), packet.size());
  const std::string width = std::to_string(output.width);
  const std::string height = std::to_string(output.height);
  const auto update = [&xmp](const char* key, const std::string& value) {
    if (Has(xmp, key)) xmp[key] = value;
  };
  update("Xmp.tiff.Orientation", "1");
  update("Xmp.tiff.ImageWidth", width);
  update("Xmp.tiff.ImageLength", height);
  update("Xmp.exif.PixelXDimension", width);
  update("Xmp.exif.PixelYDimension", height);
  if (output.coloursConverted != 0) update("Xmp.exif.ColorSpace", "1");
  std::string rewritten;
  if (Exiv2::XmpParser::encode(rewritten, xmp, Exiv2::XmpParser::useCompactFormat) != 0) {
    return {nullptr, 0};
  }
  return Segment(kXmpSignature, rewritten.data(), rewritten.size());
}

// Each block on its own: one Exiv2 refuses does not take the other with it.
template <typename Describe>
BjSegment Guarded(Describe describe) {
  try {
    return describe();
  } catch (...) {
    return {nullptr, 0};
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int bj_describe_output(
    const unsigned char* exif, size_t exifSize, const unsigned char* xmp, size_t xmpSize,
    const BjOutputDescription* output, BjSegment* exifOut, BjSegment* xmpOut) {
  if (output == nullptr || exifOut == nullptr || xmpOut == nullptr) return -1;
  // Exiv2 would otherwise print its warnings on the worker's standard error.
  Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
  *exifOut = Guarded([&] { return DescribeExif(exif, exifSize, *output); });
  *xmpOut = Guarded([&] { return DescribeXmp(xmp, xmpSize, *output); });
  return 0;
}

extern "C" __attribute__((visibility("default"))) void bj_free_segment(unsigned char* data) {
  std::free(data);
}
