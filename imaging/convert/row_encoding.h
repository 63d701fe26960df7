// The encoder fed row by row from any source of rows: a decoder's, a raster's or the
// drawing surface's, each row converted to the encoder's form only when it differs.
#pragma once

#include <cstdint>
#include <functional>

#include "imaging/core/raster.h"
#include "imaging/jpeg/jpeg_writer.h"

namespace bj::imaging {

// Encodes width x height pixels of `channels` (1 grey, 3 RGB) whose rows `next` gives,
// top row first (null when the source gives out). A grey picture is written as one grey
// component, as libjpeg's own cjpeg writes it: the same decoded pixels as three equal
// channels, in fewer bytes. kConvertOk; kConvertUnsupported when the source gave out,
// kOutputRefused when the output refused a piece, kConvertEncodeError otherwise.
std::int32_t EncodeRows(int width, int height, int channels,
                        std::function<const std::uint8_t*()> next, JpegSettings settings,
                        JpegOutput& output);

// A whole decoded picture of 1 or 3 channels; kConvertTooLarge for one a JPEG cannot hold.
std::int32_t EncodeRaster(const Raster& raster, const JpegSettings& settings, JpegOutput& output);

}  // namespace bj::imaging
