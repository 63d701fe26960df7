#include "imaging/metadata/photo_info_reader.h"

#include <algorithm>

#include "imaging/metadata/photo_info_loader.h"

namespace bj::imaging {

namespace {

// Photoshop image resources as the IPTC segments a JPEG holds: the block split where it
// does not fit one marker, each piece after the signature, as Photoshop itself writes a
// large block and readers join it again.
std::vector<Bytes> IptcSegmentsOf(const Bytes& resources) {
  constexpr std::size_t kPiece = kMaxSegmentData - kIptcSignature.size();
  std::vector<Bytes> segments;
  for (std::size_t at = 0; at < resources.size(); at += kPiece) {
    const std::size_t end = std::min(resources.size(), at + kPiece);
    Bytes& segment = segments.emplace_back(kIptcSignature.begin(), kIptcSignature.end());
    segment.insert(segment.end(), resources.begin() + static_cast<std::ptrdiff_t>(at),
                   resources.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return segments;
}

}  // namespace

PhotoSegments ReadFilePhotoInfo(std::span<const std::uint8_t> file) {
  const PhotoInfoModule* module = LoadedPhotoInfoModule();
  if (module == nullptr) return {};
  BjSegment exif{nullptr, 0};
  BjSegment xmp{nullptr, 0};
  BjSegment iptc{nullptr, 0};
  if (module->readFileInfo(file.data(), file.size(), &exif, &xmp, &iptc) != 0) return {};
  PhotoSegments segments;
  segments.exif = ExifSegmentOf(module->Take(exif));
  segments.xmp = XmpSegmentOf(module->Take(xmp));
  segments.iptc = IptcSegmentsOf(module->Take(iptc));
  return segments;
}

}  // namespace bj::imaging
