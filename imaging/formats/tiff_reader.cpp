#include "imaging/formats/tiff_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "imaging/colour/colour_transform.h"
#include "imaging/core/orientation.h"
#include "imaging/formats/tiff_library.h"
#include "imaging/formats/tiff_tags.h"

namespace bj::imaging {

namespace {

struct MemoryFile {
  std::span<const std::uint8_t> bytes;
  std::uint64_t position = 0;
};

MemoryFile& FileOf(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }

tmsize_t Read(thandle_t handle, void* buffer, tmsize_t size) {
  MemoryFile& file = FileOf(handle);
  if (size <= 0 || file.position >= file.bytes.size()) return 0;
  const std::uint64_t left = file.bytes.size() - file.position;
  const std::uint64_t count = std::min<std::uint64_t>(left, static_cast<std::uint64_t>(size));
  std::memcpy(buffer, file.bytes.data() + file.position, count);
  file.position += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t Write(thandle_t, void*, tmsize_t) { return -1; }

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
  MemoryFile& file = FileOf(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = file.position;
  if (whence == SEEK_END) base = file.bytes.size();
  // Offsets are unsigned: a seek "backwards" from the end arrives as a huge value that
  // wraps, which is what the caller meant.
  file.position = base + offset;
  return file.position;
}

int Close(thandle_t) { return 0; }

toff_t Size(thandle_t handle) { return FileOf(handle).bytes.size(); }

int Map(thandle_t, void**, toff_t*) { return 0; }

void Unmap(thandle_t, void*, toff_t) {}

struct TiffCloser {
  decltype(&::TIFFClose) close;
  void operator()(TIFF* tiff) const { close(tiff); }
};

using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// The first image of the bytes (which `file` reads, and which must outlive it), when it
// has a size and a layout and compression libtiff reads.
TiffHandle OpenImage(const TiffLibrary& libtiff, MemoryFile& file, std::uint32_t& width,
                     std::uint32_t& height) {
  // "m": no memory mapping, so libtiff never writes into the caller's bytes.
  TiffHandle tiff(
      libtiff.TIFFClientOpen("memory", "rm", &file, Read, Write, Seek, Close, Size, Map, Unmap),
      TiffCloser{libtiff.TIFFClose});
  if (!tiff) return tiff;
  char message[1024];
  std::uint16_t compression = COMPRESSION_NONE;
  if (libtiff.TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
      libtiff.TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1 ||
      libtiff.TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_COMPRESSION, &compression) != 1 ||
      width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX ||
      libtiff.TIFFRGBAImageOK(tiff.get(), message) != 1 ||
      libtiff.TIFFIsCODECConfigured(compression) != 1) {
    tiff.reset();
  }
  return tiff;
}

}  // namespace

std::optional<PictureSize> ReadTiffSize(std::span<const std::uint8_t> bytes) {
  const TiffLibrary* libtiff = Libtiff();
  if (libtiff == nullptr) return std::nullopt;
  MemoryFile file{bytes};
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  const TiffHandle tiff = OpenImage(*libtiff, file, width, height);
  if (!tiff) return std::nullopt;
  return UprightSize({static_cast<int>(width), static_cast<int>(height)},
                     TiffOrientation(tiff.get()));
}

std::optional<Raster> DecodeTiff(std::span<const std::uint8_t> bytes, bool* damaged) {
  if (damaged != nullptr) *damaged = false;
  const TiffLibrary* libtiff = Libtiff();
  if (libtiff == nullptr) return std::nullopt;
  MemoryFile file{bytes};
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  TiffHandle tiff = OpenImage(*libtiff, file, width, height);
  if (!tiff) return std::nullopt;
  const auto rgbaBytes = RasterBytes(width, height, 4);
  if (!rgbaBytes) return std::nullopt;

  // Left uninitialised: a hostile header that claims a huge picture then costs no more
  // than the few rows libtiff manages to read before it gives up. Reading stops at the
  // first damaged strip or tile, so a picture that is returned had every pixel written.
  const std::size_t pixelCount = *rgbaBytes / 4;
  std::unique_ptr<std::uint32_t[]> abgr(new (std::nothrow) std::uint32_t[pixelCount]);
  if (!abgr) return std::nullopt;
  // The picture's layout and compression are ones libtiff reads, so a strip or tile
  // that does not read is cut short or corrupt.
  if (libtiff->TIFFReadRGBAImageOriented(tiff.get(), width, height, abgr.get(), ORIENTATION_TOPLEFT,
                                         1) != 1) {
    if (damaged != nullptr) *damaged = true;
    return std::nullopt;
  }
  const Orientation leftToTurn = LeftAfterRgbaRead(TiffOrientation(tiff.get()));
  const auto transform = ColourTransform::ToSrgb(SourceColours::kRgb, TiffIccProfile(tiff.get()));
  tiff.reset();
  Raster raster;
  try {
    raster.pixels.resize(pixelCount * 3, 0);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  std::uint8_t* rgb = raster.pixels.data();
  for (std::size_t i = 0; i < pixelCount; ++i, rgb += 3) {
    // libtiff gives colours premultiplied by their alpha (255 where there is none): what
    // a transparent pixel lets through of white paper is added.
    const std::uint32_t paper = 255 - TIFFGetA(abgr[i]);
    rgb[0] = static_cast<std::uint8_t>(std::min<std::uint32_t>(TIFFGetR(abgr[i]) + paper, 255));
    rgb[1] = static_cast<std::uint8_t>(std::min<std::uint32_t>(TIFFGetG(abgr[i]) + paper, 255));
    rgb[2] = static_cast<std::uint8_t>(std::min<std::uint32_t>(TIFFGetB(abgr[i]) + paper, 255));
  }
  abgr.reset();
  raster.width = static_cast<int>(width);
  raster.height = static_cast<int>(height);
  raster.channels = 3;
  if (transform) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    for (std::uint32_t y = 0; y < height; ++y) {
      std::uint8_t* row = raster.pixels.data() + y * rowBytes;
      transform->Apply(row, row, raster.width);
    }
  }
  return TurnUpright(std::move(raster), leftToTurn);
}

}  // namespace bj::imaging
