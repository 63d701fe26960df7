// The tests' readers of the photo information segments the program gives or writes,
// straight from Exiv2: a test that includes this links Exiv2.
#pragma once

#include <cstdint>
#include <exiv2/exiv2.hpp>
#include <string>
#include <vector>

#include "imaging/metadata/photo_segments.h"

namespace photo_info_readback {

using Bytes = std::vector<std::uint8_t>;

// The tags of an Exif segment (from "Exif\0\0" on).
inline Exiv2::ExifData ExifOf(const Bytes& segment) {
  Exiv2::ExifData exif;
  if (segment.size() > bj::imaging::kExifSignature.size()) {
    Exiv2::ExifParser::decode(
        exif, segment.data() + bj::imaging::kExifSignature.size(),
        static_cast<std::uint32_t>(segment.size() - bj::imaging::kExifSignature.size()));
  }
  return exif;
}

// A tag's value as Exiv2 writes it; empty when the tag is missing.
inline std::string ValueOf(const Exiv2::ExifData& exif, const char* key) {
  const auto found = exif.findKey(Exiv2::ExifKey(key));
  return found == exif.end() ? "" : found->toString();
}

// A property of an XMP segment (from its signature on); empty when it is missing.
inline std::string XmpValue(const Bytes& segment, const char* key) {
  Exiv2::XmpData xmp;
  if (segment.size() <= bj::imaging::kXmpSignature.size()) return "";
  Exiv2::XmpParser::decode(
      xmp, std::string(segment.begin() + bj::imaging::kXmpSignature.size(), segment.end()));
  const auto found = xmp.findKey(Exiv2::XmpKey(key));
  return found == xmp.end() ? "" : found->toString();
}

// The IPTC datasets of IPTC segments (each from "Photoshop 3.0\0" on), joined as a
// JPEG's reader joins them.
inline Exiv2::IptcData IptcOf(const std::vector<Bytes>& segments) {
  const std::string_view signature = bj::imaging::kIptcSignature;
  Bytes resources;
  for (const Bytes& segment : segments) {
    if (!bj::imaging::StartsWithSignature(segment, signature)) return {};
    resources.insert(resources.end(), segment.begin() + signature.size(), segment.end());
  }
  const Exiv2::byte* record = nullptr;
  std::uint32_t headerSize = 0;
  std::uint32_t size = 0;
  Exiv2::IptcData iptc;
  if (Exiv2::Photoshop::locateIptcIrb(resources.data(), static_cast<long>(resources.size()),
                                      &record, &headerSize, &size) == 0) {
    Exiv2::IptcParser::decode(iptc, record + headerSize, size);
  }
  return iptc;
}

// A dataset's value (for example "Iptc.Application2.City"); empty when it is missing.
inline std::string IptcValue(const std::vector<Bytes>& segments, const char* key) {
  const Exiv2::IptcData iptc = IptcOf(segments);
  const auto found = iptc.findKey(Exiv2::IptcKey(key));
  return found == iptc.end() ? "" : found->toString();
}

// Whether the Exif holds only what describes the photo: IFD0 nothing but the camera's
// make and model and the pointers to the Exif and GPS directories, then those two
// directories; no thumbnail's directory. The key of the first tag beyond, or empty.
inline std::string TagBeyondThePhoto(const Exiv2::ExifData& exif) {
  for (const Exiv2::Exifdatum& datum : exif) {
    const std::string group = datum.groupName();
    const std::string tag = datum.tagName();
    const bool photo = group == "Photo" || group == "GPSInfo" ||
                       (group == "Image" &&
                        (tag == "Make" || tag == "Model" || tag == "ExifTag" || tag == "GPSTag"));
    if (!photo) return datum.key();
  }
  return "";
}

}  // namespace photo_info_readback
