// Exif and XMP rewritten with Exiv2 to describe an output: its size, upright, its colour
// space when the pixels were converted, and no thumbnail; and the photo information of
// a PNG or TIFF file read with Exiv2 into the blocks a JPEG holds. Exiv2 reports what it
// cannot read as exceptions; they end here, at the module's boundary, and the block
// concerned is dropped: an output never fails over its photo information.
#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "imaging/metadata/photo_info_module/photo_info_abi.h"
#include "imaging/metadata/photo_segments.h"

namespace {

using bj::imaging::kExifSignature;
using bj::imaging::kMaxSegmentData;
using bj::imaging::kXmpSignature;

bool StartsWith(const unsigned char* data, std::size_t size, std::string_view signature) {
  return data != nullptr && size >= signature.size() &&
         std::memcmp(data, signature.data(), signature.size()) == 0;
}

// The signature and then the body, in memory the caller frees with bj_free_segment;
// with maxSize, none when larger.
BjSegment Joined(std::string_view signature, const void* body, std::size_t bodySize,
                 std::size_t maxSize = SIZE_MAX) {
  const std::size_t size = signature.size() + bodySize;
  if (bodySize == 0 || size > maxSize) return {nullptr, 0};
  auto* data = static_cast<unsigned char*>(std::malloc(size));
  if (data == nullptr) return {nullptr, 0};
  // A block without a signature has no signature bytes to copy (and no address).
  if (!signature.empty()) std::memcpy(data, signature.data(), signature.size());
  std::memcpy(data + signature.size(), body, bodySize);
  return {data, size};
}

BjSegment Segment(std::string_view signature, const void* body, std::size_t bodySize) {
  return Joined(signature, body, bodySize, kMaxSegmentData);
}

BjSegment Block(const void* body, std::size_t size) { return Joined({}, body, size); }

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

// The tags of IFD0 that tell how a TIFF file stores its pictures, not what the photo is:
// its layout, coding and pixel colours (the pixels come as sRGB in a JPEG of their own),
// its further pictures, and the profile, XMP and IPTC that travel in blocks of their own.
constexpr std::uint16_t kPictureStructureTags[] = {
    0x00FE, 0x00FF,  // NewSubfileType, SubfileType
    0x0100, 0x0101,  // ImageWidth, ImageLength
    // BitsPerSample, SamplesPerPixel, Min/MaxSampleValue, ExtraSamples, SampleFormat,
    // SMin/SMaxSampleValue
    0x0102, 0x0115, 0x0118, 0x0119, 0x0152, 0x0153, 0x0154, 0x0155,
    // Compression, T4/T6Options, Predictor, JPEGTables
    0x0103, 0x0124, 0x0125, 0x013D, 0x015B,
    // PhotometricInterpretation, Threshholding, CellWidth/Length, FillOrder
    0x0106, 0x0107, 0x0108, 0x0109, 0x010A,
    // StripOffsets, RowsPerStrip, StripByteCounts, PlanarConfiguration, the four tile tags
    0x0111, 0x0116, 0x0117, 0x011C, 0x0142, 0x0143, 0x0144, 0x0145,
    0x014A, 0x015F,  // SubIFDs, OPIProxy
    // GrayResponseUnit/Curve, TransferFunction, WhitePoint, PrimaryChromaticities,
    // ColorMap, HalftoneHints, TransferRange
    0x0122, 0x0123, 0x012D, 0x013E, 0x013F, 0x0140, 0x0141, 0x0156,
    // InkSet, InkNames, NumberOfInks, DotRange, ClipPath, X/YClipPathUnits, Indexed
    0x014C, 0x014D, 0x014E, 0x0150, 0x0157, 0x0158, 0x0159, 0x015A,
    // The old JPEG coding: JPEGProc to JPEGACTables
    0x0200, 0x0201, 0x0202, 0x0203, 0x0205, 0x0206, 0x0207, 0x0208, 0x0209,
    // YCbCrCoefficients, YCbCrSubSampling, YCbCrPositioning, ReferenceBlackWhite
    0x0211, 0x0212, 0x0213, 0x0214,
    // XMLPacket, IPTCNAA, ImageResources (Photoshop), InterColorProfile
    0x02BC, 0x83BB, 0x8649, 0x8773,
};

// Whether a tag describes the photo: IFD0's tags but its picture structure, the Exif,
// GPS and interoperability directories and the maker's note; not the thumbnail's
// directory (IFD1) nor those of a TIFF's further pictures.
bool DescribesThePhoto(const Exiv2::Exifdatum& datum) {
  const std::string group = datum.groupName();
  if (group == "Image") {
    return std::find(std::begin(kPictureStructureTags), std::end(kPictureStructureTags),
                     datum.tag()) == std::end(kPictureStructureTags);
  }
  return group == "Photo" || group == "GPSInfo" || group == "Iop" ||
         Exiv2::ExifTags::isMakerGroup(group);
}

// The photo's tags of the file's Exif, as a TIFF structure in the file's byte order.
BjSegment FileExif(Exiv2::Image& image) {
  Exiv2::ExifData& exif = image.exifData();
  for (auto datum = exif.begin(); datum != exif.end();) {
    datum = DescribesThePhoto(*datum) ? std::next(datum) : exif.erase(datum);
  }
  if (exif.empty()) return {nullptr, 0};
  const Exiv2::ByteOrder order = image.byteOrder();
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, order == Exiv2::invalidByteOrder ? Exiv2::littleEndian : order,
                            exif);
  return Block(blob.data(), blob.size());
}

BjSegment FileXmp(Exiv2::Image& image) {
  if (image.xmpData().empty()) return {nullptr, 0};
  std::string packet;
  if (Exiv2::XmpParser::encode(packet, image.xmpData(), Exiv2::XmpParser::useCompactFormat) != 0) {
    return {nullptr, 0};
  }
  return Block(packet.data(), packet.size());
}

BjSegment FileIptc(Exiv2::Image& image) {
  if (image.iptcData().empty()) return {nullptr, 0};
  const Exiv2::DataBuf resources = Exiv2::Photoshop::setIptcIrb(nullptr, 0, image.iptcData());
  if (resources.size_ <= 0) return {nullptr, 0};
  return Block(resources.pData_, static_cast<std::size_t>(resources.size_));
}

// Exiv2's reader of the file, its information read; none for a file neither PNG nor TIFF.
std::unique_ptr<Exiv2::Image> OpenFile(const unsigned char* file, std::size_t size) {
  if (file == nullptr || size > static_cast<std::size_t>(LONG_MAX)) return nullptr;
  const long length = static_cast<long>(size);
  const int type = Exiv2::ImageFactory::getType(file, length);
  if (type != Exiv2::ImageType::png && type != Exiv2::ImageType::tiff) return nullptr;
  std::unique_ptr<Exiv2::Image> image(Exiv2::ImageFactory::open(file, length).release());
  if (image) image->readMetadata();
  return image;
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

extern "C" __attribute__((visibility("default"))) int bj_read_file_info(
    const unsigned char* file, size_t fileSize, BjSegment* exifOut, BjSegment* xmpOut,
    BjSegment* iptcOut) {
  if (exifOut == nullptr || xmpOut == nullptr || iptcOut == nullptr) return -1;
  *exifOut = *xmpOut = *iptcOut = {nullptr, 0};
  Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
  std::unique_ptr<Exiv2::Image> image;
  try {
    image = OpenFile(file, fileSize);
  } catch (...) {
    return 0;
  }
  if (!image) return 0;
  *exifOut = Guarded([&] { return FileExif(*image); });
  *xmpOut = Guarded([&] { return FileXmp(*image); });
  *iptcOut = Guarded([&] { return FileIptc(*image); });
  return 0;
}

extern "C" __attribute__((visibility("default"))) void bj_free_segment(unsigned char* data) {
  std::free(data);
}
