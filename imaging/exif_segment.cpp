#include "imaging/exif_segment.h"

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
// A marker's length field counts itself: at most 65533 bytes of data.
constexpr std::size_t kMaxMarkerData = 65533;
// Exif's ColorSpace for anything but sRGB.
constexpr ExifShort kUncalibrated = 0xFFFF;

// The Exif data together with the allocator it came from, so that the thumbnail and a
// saved segment are freed with the functions that allocated them.
struct Exif {
  ExifMem* memory = nullptr;
  ExifData* data = nullptr;

  ~Exif() {
    if (data != nullptr) exif_data_unref(data);
    if (memory != nullptr) exif_mem_unref(memory);
  }
};

// A segment as libexif saves it, freed by the allocator that made it.
struct SavedExif {
  ExifMem* memory;
  unsigned char* bytes = nullptr;
  unsigned int size = 0;

  ~SavedExif() { exif_mem_free(memory, bytes); }
};

bool HasExifHeader(std::span<const std::uint8_t> segment) {
  return segment.size() > sizeof kExifHeader &&
         std::equal(std::begin(kExifHeader), std::end(kExifHeader), segment.begin());
}

// Null when the segment is no Exif segment or reads as nothing at all.
std::unique_ptr<Exif> LoadExif(std::span<const std::uint8_t> segment) {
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
  const bool anyTag = std::any_of(std::begin(exif->data->ifd), std::end(exif->data->ifd),
                                  [](const ExifContent* ifd) { return ifd->count > 0; });
  if (!anyTag) return nullptr;
  return exif;
}

ExifEntry* OrientationEntry(const Exif& exif) {
  ExifEntry* entry = exif_content_get_entry(exif.data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 ||
      entry->data == nullptr || entry->size < 2) {
    return nullptr;
  }
  return entry;
}

void RemoveThumbnail(Exif& exif) {
  ExifContent* thumbnailIfd = exif.data->ifd[EXIF_IFD_1];
  while (thumbnailIfd->count > 0) exif_content_remove_entry(thumbnailIfd, thumbnailIfd->entries[0]);
  exif_mem_free(exif.memory, exif.data->data);
  exif.data->data = nullptr;
  exif.data->size = 0;
}

}  // namespace

ExifFacts ReadExifFacts(std::span<const std::uint8_t> segment) {
  ExifFacts facts;
  try {
    const auto exif = LoadExif(segment);
    if (!exif) return facts;
    const ExifByteOrder order = exif_data_get_byte_order(exif->data);
    if (const ExifEntry* entry = OrientationEntry(*exif)) {
      facts.orientation = OrientationFromTag(exif_get_short(entry->data, order));
    }
    const ExifEntry* space =
        exif_content_get_entry(exif->data->ifd[EXIF_IFD_EXIF], EXIF_TAG_COLOR_SPACE);
    const ExifEntry* index = exif_content_get_entry(exif->data->ifd[EXIF_IFD_INTEROPERABILITY],
                                                    EXIF_TAG_INTEROPERABILITY_INDEX);
    facts.adobeRgb = space != nullptr && space->format == EXIF_FORMAT_SHORT &&
                     space->data != nullptr && space->size >= 2 &&
                     exif_get_short(space->data, order) == kUncalibrated && index != nullptr &&
                     index->format == EXIF_FORMAT_ASCII && index->data != nullptr &&
                     index->size >= 3 && std::memcmp(index->data, "R03", 3) == 0;
  } catch (const std::bad_alloc&) {
  }
  return facts;
}

Bytes ExifForUprightOutput(std::span<const std::uint8_t> segment) {
  try {
    const auto exif = LoadExif(segment);
    if (!exif) return {};
    if (ExifEntry* entry = OrientationEntry(*exif)) {
      exif_set_short(entry->data, exif_data_get_byte_order(exif->data), 1);
    }
    RemoveThumbnail(*exif);
    SavedExif saved{exif->memory};
    exif_data_save_data(exif->data, &saved.bytes, &saved.size);
    if (saved.bytes == nullptr || saved.size > kMaxMarkerData) return {};
    return Bytes(saved.bytes, saved.bytes + saved.size);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace bj::imaging
