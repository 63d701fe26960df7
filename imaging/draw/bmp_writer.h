// The 24-bit BMP file that a redraw hands on: the 54-byte header (file header and
// 40-byte info header), rows bottom row first, blue-green-red, padded to 4 bytes.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/text.h"

namespace bj::imaging {

// The whole file with its header written and black pixels; empty when the file would
// be too large for the 32-bit size fields or for the program.
std::optional<Bytes> MakeBmp24(int width, int height);

// Where picture row y (0 = top) starts in such a file.
std::size_t Bmp24RowOffset(int width, int height, int y);

}  // namespace bj::imaging
