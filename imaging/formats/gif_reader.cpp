/*
 * Decodes the first frame of a GIF held in memory, or just finds its size, through giflib. Both
 * public functions go through OpenFirstFrame, which feeds giflib from a Source, walks the records
 * to the first image descriptor and settles the picture's size. DecodeGif then reads the lines in
 * file order, since giflib decodes them as one stream, and places them on a transparent RGBA
 * canvas. The Source is shared with giflib by pointer, so it has to stay alive until the handle is
 * closed.
 */
#include "imaging/formats/gif_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "imaging/formats/gif_library.h"

namespace bj::imaging {

namespace {

struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

// The read callback giflib calls, with the Source given to DGifOpen back in UserData. It copies no
// more than what is left: at position 8 of 10 bytes, a request for 4 returns 2, and giflib takes
// the short count as the end of the data. position never passes size, so the subtraction cannot
// wrap.
int ReadGif(GifFileType* gif, GifByteType* out, int length) {
  auto* source = static_cast<Source*>(gif->UserData);
  const std::size_t count =
      std::min(static_cast<std::size_t>(std::max(length, 0)), source->size - source->position);
  if (count > 0) std::memcpy(out, source->data + source->position, count);
  source->position += count;
  return static_cast<int>(count);
}

struct GifCloser {
  // Held as a pointer so the handle can close itself without looking the library up again.
  decltype(&::DGifCloseFile) close;
  void operator()(GifFileType* gif) const {
    int error = 0;
    close(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// Skips the extensions before the first image, keeping the transparent colour index
// of a graphic control extension; -1 when there is none.
bool ReadUpToImage(const GifLibrary& giflib, GifFileType* gif, int& transparentIndex) {
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (giflib.DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == IMAGE_DESC_RECORD_TYPE) return giflib.DGifGetImageDesc(gif) != GIF_ERROR;
    if (type != EXTENSION_RECORD_TYPE) return false;  // the end, before any image
    int code = 0;
    GifByteType* block = nullptr;
    if (giflib.DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    // giflib puts the block's length in block[0], so the flags are at 1, the delay at 2 and 3, and
    // the transparent index at 4. When several such extensions come before the image, the last one
    // decides, even if it only resets the index to -1.
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
      transparentIndex = (block[1] & 0x01) != 0 ? block[4] : -1;
    }
    // An extension's remaining sub-blocks have to be read up to the null one before giflib can
    // find the next record.
    while (block != nullptr) {
      if (giflib.DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
  }
}

// The first frame of a GIF, opened up to its pixels, and the picture it makes: the
// logical screen, or the frame itself in a file without one.
struct FirstFrame {
  GifHandle gif;
  // Pixel indices run from 0 to 255, so -1 matches none of them.
  int transparentIndex = -1;
  int width = 0;
  int height = 0;
};

// `source` must outlive the result.
std::optional<FirstFrame> OpenFirstFrame(const GifLibrary& giflib, Source& source) {
  int error = 0;
  FirstFrame first{GifHandle(giflib.DGifOpen(&source, ReadGif, &error),
                             GifCloser{giflib.DGifCloseFile})};
  if (!first.gif || !ReadUpToImage(giflib, first.gif.get(), first.transparentIndex)) {
    return std::nullopt;
  }
  const GifFileType& gif = *first.gif;
  const GifImageDesc& frame = gif.Image;
  // A frame's own colour map takes precedence over the global one; with neither, the frame is
  // refused.
  const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif.SColorMap;
  if (colours == nullptr || frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 ||
      frame.Top < 0) {
    return std::nullopt;
  }
  const bool screen = gif.SWidth > 0 && gif.SHeight > 0;
  // Without a screen the canvas reaches to the frame's far edge: Left 10 and Width 50 give 60.
  first.width = screen ? gif.SWidth : frame.Left + frame.Width;
  first.height = screen ? gif.SHeight : frame.Top + frame.Height;
  return first;
}

}  // namespace

std::optional<PictureSize> ReadGifSize(std::span<const std::uint8_t> bytes) {
  try {
    const GifLibrary* giflib = Giflib();
    if (giflib == nullptr) return std::nullopt;
    Source source{bytes.data(), bytes.size(), 0};
    const auto first = OpenFirstFrame(*giflib, source);
    if (!first) return std::nullopt;
    return PictureSize{first->width, first->height};
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<Raster> DecodeGif(std::span<const std::uint8_t> bytes) {
  try {
    const GifLibrary* library = Giflib();
    if (library == nullptr) return std::nullopt;
    const GifLibrary& giflib = *library;
    Source source{bytes.data(), bytes.size(), 0};
    auto first = OpenFirstFrame(giflib, source);
    if (!first) return std::nullopt;
    // Declared after source, so it is closed before source goes away.
    const GifHandle gif = std::move(first->gif);
    const int transparentIndex = first->transparentIndex;
    const int width = first->width;
    const int height = first->height;
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    const auto size = RasterBytes(width, height, 4);
    // The frame may be wider than the screen, so its line buffer is checked on its own.
    if (!size || !RasterBytes(frame.Width, 1, 1)) return std::nullopt;

    Raster raster;
    raster.width = width;
    raster.height = height;
    raster.channels = 4;
    raster.pixels.assign(*size, 0);
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    // Interlaced frames store every 8th row from 0, every 8th from 4, every 4th from
    // 2, then every 2nd from 1.
    const int starts[] = {0, 4, 2, 1};
    const int steps[] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int step = frame.Interlace ? steps[pass] : 1;
      // With 10 interlaced rows the passes give 0 8, then 4, then 2 6, then 1 3 5 7 9.
      for (int row = frame.Interlace ? starts[pass] : 0; row < frame.Height; row += step) {
        if (giflib.DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
          return std::nullopt;
        const int y = frame.Top + row;
        // Continues rather than breaks: the line has to be consumed even below the screen, and
        // later interlaced passes come back to rows that are visible.
        if (y >= height) continue;
        std::uint8_t* out = raster.pixels.data() + static_cast<std::size_t>(y) * width * 4;
        for (int column = 0; column < frame.Width && frame.Left + column < width; ++column) {
          const int index = line[static_cast<std::size_t>(column)];
          std::uint8_t* pixel = out + static_cast<std::size_t>(frame.Left + column) * 4;
          if (index == transparentIndex) continue;  // stays alpha 0
          // An index beyond the colour map leaves the pixel black, but opaque.
          if (index < colours->ColorCount) {
            pixel[0] = colours->Colors[index].Red;
            pixel[1] = colours->Colors[index].Green;
            pixel[2] = colours->Colors[index].Blue;
          }
          pixel[3] = 255;
        }
      }
    }

    // An opaque picture drops its alpha channel, so it draws as a plain picture.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i) {
      if (raster.pixels[i * 4 + 3] != 255) return raster;
    }
    for (std::size_t i = 0; i < count; ++i) {
      // Packs in place from the front. Pixel 1 moves from bytes 4-6 to 3-5, which overlap, so
      // memmove is needed; the target never runs ahead of pixels still to be read.
      std::memmove(raster.pixels.data() + i * 3, raster.pixels.data() + i * 4, 3);
    }
    raster.channels = 3;
    raster.pixels.resize(count * 3);
    return raster;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace bj::imaging
