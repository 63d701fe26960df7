/*
 * Finds out how a picture is to be shown: its orientation, and whether it is marked as Adobe RGB.
 * ReadExifFacts has LoadExif check the header and parse the segment with libexif, then looks up
 * single tags in the parsed directories. A fact whose tag is absent or malformed keeps its
 * default, so an unreadable segment gives the same answer as an empty one.
 */
#include "imaging/metadata/exif_segment.h"

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

namespace bj::imaging {

namespace {

constexpr std::uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
// Exif's ColorSpace for anything but sRGB.
constexpr ExifShort kUncalibrated = 0xFFFF;

// The Exif data together with the allocator it came from.
struct Exif {
  ExifMem* memory = nullptr;
  ExifData* data = nullptr;

  // Either pointer may still be null here, since LoadExif can return after only part of the setup.
  ~Exif() {
    if (data != nullptr) exif_data_unref(data);
    if (memory != nullptr) exif_mem_unref(memory);
  }
};

bool HasExifHeader(std::span<const std::uint8_t> segment) {
  // Strictly longer, as the six header bytes alone leave nothing to parse; the size test also
  // keeps std::equal inside the segment.
  return segment.size() > sizeof kExifHeader &&
         std::equal(std::begin(kExifHeader), std::end(kExifHeader), segment.begin());
}

// Null when the segment is no Exif segment or reads as nothing at all.
std::unique_ptr<Exif> LoadExif(std::span<const std::uint8_t> segment) {
  // The upper bound keeps the cast to unsigned int below from cutting the size short.
  if (!HasExifHeader(segment) || segment.size() > UINT_MAX) return nullptr;
  auto exif = std::make_unique<Exif>();
  exif->memory = exif_mem_new_default();
  if (exif->memory == nullptr) return nullptr;
  exif->data = exif_data_new_mem(exif->memory);
  if (exif->data == nullptr) return nullptr;
  // Read the tags as the camera wrote them: no invented mandatory tags, no dropped ones.
  exif_data_unset_option(exif->data, EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
  exif_data_unset_option(exif->data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(exif->data, segment.data(), static_cast<unsigned int>(segment.size()));
  // The load returns no status, so a failed parse is recognised by every directory being empty.
  const bool anyTag = std::any_of(std::begin(exif->data->ifd), std::end(exif->data->ifd),
                                  [](const ExifContent* ifd) { return ifd->count > 0; });
  if (!anyTag) return nullptr;
  return exif;
}

ExifEntry* OrientationEntry(const Exif& exif) {
  ExifEntry* entry = exif_content_get_entry(exif.data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  // The format and size are the file's own claims; exif_get_short reads two bytes whatever they
  // say.
  if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 ||
      entry->data == nullptr || entry->size < 2) {
    return nullptr;
  }
  return entry;
}

}  // namespace

ExifFacts ReadExifFacts(std::span<const std::uint8_t> segment) {
  ExifFacts facts;
  try {
    const auto exif = LoadExif(segment);
    if (!exif) return facts;
    // Entry data stays in the file's byte order: the bytes 00 06 are 6 in Motorola order but 1536
    // in Intel order.
    const ExifByteOrder order = exif_data_get_byte_order(exif->data);
    if (const ExifEntry* entry = OrientationEntry(*exif)) {
      facts.orientation = OrientationFromTag(exif_get_short(entry->data, order));
    }
    const ExifEntry* space =
        exif_content_get_entry(exif->data->ifd[EXIF_IFD_EXIF], EXIF_TAG_COLOR_SPACE);
    const ExifEntry* index = exif_content_get_entry(exif->data->ifd[EXIF_IFD_INTEROPERABILITY],
                                                    EXIF_TAG_INTEROPERABILITY_INDEX);
    // Both marks must be there: 0xFFFF without an index leaves this false. Three bytes are
    // compared, so the index needs no terminating zero.
    facts.adobeRgb = space != nullptr && space->format == EXIF_FORMAT_SHORT &&
                     space->data != nullptr && space->size >= 2 &&
                     exif_get_short(space->data, order) == kUncalibrated && index != nullptr &&
                     index->format == EXIF_FORMAT_ASCII && index->data != nullptr &&
                     index->size >= 3 && std::memcmp(index->data, "R03", 3) == 0;
  } catch (const std::bad_alloc&) {
  }
  return facts;
}

}  // namespace bj::imaging
