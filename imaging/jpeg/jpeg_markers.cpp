/*
 * Moves photo information between JPEG markers and memory. KeepPhotoSegments has to run before the
 * header is read, because libjpeg drops these markers unless told to save them.
 * CollectPhotoSegments then sorts the saved list by signature into copies that outlive the
 * decoder, and WritePhotoSegments emits such a set again. ReadPhotoSegments runs the reading half
 * by itself: the library calls sit in one guarded step, and the copying into vectors happens after
 * it.
 */
#include "imaging/jpeg/jpeg_markers.h"

#include <memory>
#include <new>
#include <string_view>

namespace bj::imaging {

namespace {

using ByteSpan = std::span<const std::uint8_t>;

constexpr int kApp1 = JPEG_APP0 + 1;
constexpr int kApp2 = JPEG_APP0 + 2;
constexpr int kApp13 = JPEG_APP0 + 13;
// Everything a marker can hold: its length field counts itself.
constexpr unsigned int kWholeMarker = 0xFFFF;
// A profile is split into at most 255 markers, each holding its 14-byte chunk header.
constexpr std::size_t kMaxIccBytes = 255 * (kMaxSegmentData - 14);

// The signature includes its terminating zero.
constexpr std::string_view kIccSignature("ICC_PROFILE\0", 12);
// After the ICC signature: the chunk's number (from 1) and the number of chunks.
constexpr std::size_t kIccChunkHeader = kIccSignature.size() + 2;

ByteSpan DataOf(const jpeg_marker_struct& marker) { return {marker.data, marker.data_length}; }

// The profile from its chunks, as the ICC format lays them into APP2 markers.
Bytes JoinIccChunks(const jpeg_marker_struct* markers) {
  // Indexed by the chunk's own number, 1 to 255, so slot 0 stays unused and the chunks may stand
  // in any order in the file.
  const jpeg_marker_struct* chunks[256] = {};
  int count = 0;
  for (const jpeg_marker_struct* m = markers; m != nullptr; m = m->next) {
    if (m->marker != kApp2 || !StartsWithSignature(DataOf(*m), kIccSignature)) continue;
    // The two bytes after the signature are read next, so a chunk too short to hold them ends the
    // join. One bad chunk discards the whole profile.
    if (m->data_length < kIccChunkHeader || m->data_length != m->original_length) return {};
    const int number = m->data[kIccSignature.size()];
    const int total = m->data[kIccSignature.size() + 1];
    if (count == 0) count = total;
    // The first chunk fixes the count. With a count of 3, numbers 1, 2 and 3 are accepted once
    // each; a 0, a 4, a second 2 or a chunk that claims another count gives an empty profile.
    if (total == 0 || total != count || number == 0 || number > total || chunks[number] != nullptr)
      return {};
    chunks[number] = m;
  }
  Bytes profile;
  // Without any ICC chunk the count is still 0, so the loop does not run and the profile comes
  // back empty.
  for (int number = 1; number <= count; ++number) {
    if (chunks[number] == nullptr) return {};
    const ByteSpan data = DataOf(*chunks[number]).subspan(kIccChunkHeader);
    profile.insert(profile.end(), data.begin(), data.end());
  }
  return profile;
}

// libjpeg's frames for ReadPhotoSegments: plain data only, since a library error jumps
// out of the steps.
struct HeaderReading {
  jpeg_decompress_struct info;
  JpegErrorManager errors;
  const std::uint8_t* data;
  std::size_t size;
  bool created;
};

void ReadHeader(void* context) {
  auto& reading = *static_cast<HeaderReading*>(context);
  jpeg_create_decompress(&reading.info);
  // Tells the deleter that there is a decoder to destroy. An error raised by the creation itself
  // leaves it false.
  reading.created = true;
  KeepPhotoSegments(&reading.info);
  jpeg_mem_src(&reading.info, reading.data, static_cast<unsigned long>(reading.size));
  jpeg_read_header(&reading.info, TRUE);
}

// A library error lands back in RunJpegStep, below the frame that owns the reading, so the decoder
// is released on failure and on success alike.
struct HeaderReadingDeleter {
  void operator()(HeaderReading* reading) const {
    if (reading->created) jpeg_destroy_decompress(&reading->info);
    delete reading;
  }
};

void WriteIfFits(j_compress_ptr info, int marker, const Bytes& data) {
  // The library raises an error for a marker that is too long, which would end the encoder's whole
  // step; skipping it loses only that segment.
  if (data.empty() || data.size() > kMaxSegmentData) return;
  jpeg_write_marker(info, marker, data.data(), static_cast<unsigned int>(data.size()));
}

}  // namespace

void KeepPhotoSegments(j_decompress_ptr info) {
  jpeg_save_markers(info, kApp1, kWholeMarker);
  jpeg_save_markers(info, kApp2, kWholeMarker);
  jpeg_save_markers(info, kApp13, kWholeMarker);
}

PhotoSegments CollectPhotoSegments(j_decompress_ptr info) {
  PhotoSegments segments;
  for (const jpeg_marker_struct* m = info->marker_list; m != nullptr; m = m->next) {
    const ByteSpan data = DataOf(*m);
    if (m->data_length != m->original_length) continue;
    // Only the first whole Exif and the first whole XMP segment are taken; a later one matches no
    // branch and is dropped. IPTC segments are all kept, in file order.
    if (m->marker == kApp1 && segments.exif.empty() && StartsWithSignature(data, kExifSignature)) {
      segments.exif.assign(data.begin(), data.end());
    } else if (m->marker == kApp1 && segments.xmp.empty() &&
               StartsWithSignature(data, kXmpSignature)) {
      segments.xmp.assign(data.begin(), data.end());
    } else if (m->marker == kApp13 && StartsWithSignature(data, kIptcSignature)) {
      segments.iptc.emplace_back(data.begin(), data.end());
    }
  }
  segments.icc = JoinIccChunks(info->marker_list);
  return segments;
}

PhotoSegments ReadPhotoSegments(std::span<const std::uint8_t> jpeg) {
  try {
    std::unique_ptr<HeaderReading, HeaderReadingDeleter> reading(new HeaderReading{});
    // Set before the step runs, because jpeg_create_decompress already reports its own errors
    // through it.
    reading->info.err = SilentJpegErrors(reading->errors);
    reading->data = jpeg.data();
    reading->size = jpeg.size();
    if (jpeg.empty() || !RunJpegStep(reading->errors, ReadHeader, reading.get())) return {};
    return CollectPhotoSegments(&reading->info);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

void WritePhotoSegments(j_compress_ptr info, const PhotoSegments& segments) {
  WriteIfFits(info, kApp1, segments.exif);
  WriteIfFits(info, kApp1, segments.xmp);
  // A chunk's number and the count are one byte each, so a profile needing more than 255 chunks
  // cannot be numbered. It is left out whole.
  if (!segments.icc.empty() && segments.icc.size() <= kMaxIccBytes) {
    jpeg_write_icc_profile(info, segments.icc.data(),
                           static_cast<unsigned int>(segments.icc.size()));
  }
  for (const Bytes& iptc : segments.iptc) WriteIfFits(info, kApp13, iptc);
}

}  // namespace bj::imaging
