/*
 * Reads WebP files in two stages: the demuxer splits the bytes into chunks and frames, then
 * libwebp decodes the first frame. Size, photo information and full decoding all start in Demux,
 * which also makes sure both libraries are there, so the later helpers use them without a null
 * check. DecodeWebp then places the frame on a white canvas, converts colours and turns the
 * picture last. Chunk data is not copied but points into the caller's bytes, which must stay alive
 * throughout.
 */
#include "imaging/formats/webp_reader.h"

#include <cstring>
#include <memory>
#include <new>

#include "imaging/colour/colour_transform.h"
#include "imaging/core/alpha_blend.h"
#include "imaging/core/orientation.h"
#include "imaging/formats/webp_library.h"
#include "imaging/metadata/exif_segment.h"

namespace bj::imaging {

namespace {

struct DemuxDelete {
  // unique_ptr skips the deleter for a null pointer, and a demuxer exists only once the library is
  // bound, so the table is not null here.
  void operator()(WebPDemuxer* demux) const { Libwebpdemux()->WebPDemuxDelete(demux); }
};

// The file's chunks, read without decoding anything (the bytes must outlive them).
struct Demuxed {
  std::unique_ptr<WebPDemuxer, DemuxDelete> demux;
  int canvasWidth = 0;
  int canvasHeight = 0;
};

std::optional<Demuxed> Demux(std::span<const std::uint8_t> bytes, DecodeFailure& failure) {
  // Set first so the early return needs no assignment of its own. It also stays set on success, so
  // `failure` means something only when the result is empty.
  failure = DecodeFailure::kNotReadable;
  const WebpDemuxLibrary* webpdemux = Libwebpdemux();
  // libwebp is required although only the demuxer is used here, so no size is reported for a
  // picture that could not be decoded.
  if (Libwebp() == nullptr || webpdemux == nullptr || !IsWebp(bytes)) return std::nullopt;
  const WebPData data{bytes.data(), bytes.size()};
  WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
  Demuxed demuxed;
  // Partial, so that a file cut short is told from one that is no WebP at all.
  demuxed.demux.reset(webpdemux->WebPDemuxInternal(&data, 1, &state, WEBP_DEMUX_ABI_VERSION));
  // The signature has already matched, so a parse that fails or stops early counts as damage, even
  // when a partial demuxer came back with a usable header.
  if (!demuxed.demux || state != WEBP_DEMUX_DONE) {
    failure = DecodeFailure::kDamaged;
    return std::nullopt;
  }
  demuxed.canvasWidth =
      static_cast<int>(webpdemux->WebPDemuxGetI(demuxed.demux.get(), WEBP_FF_CANVAS_WIDTH));
  demuxed.canvasHeight =
      static_cast<int>(webpdemux->WebPDemuxGetI(demuxed.demux.get(), WEBP_FF_CANVAS_HEIGHT));
  return demuxed;
}

// The first chunk of that kind; empty when there is none.
std::span<const std::uint8_t> Chunk(const WebPDemuxer* demux, const char* fourcc) {
  const WebpDemuxLibrary* webpdemux = Libwebpdemux();
  WebPChunkIterator chunk{};
  // Chunk numbers count from 1.
  if (!webpdemux->WebPDemuxGetChunk(demux, fourcc, 1, &chunk)) return {};
  // The payload points into the file's bytes, which outlive the iterator.
  const std::span<const std::uint8_t> payload(chunk.chunk.bytes, chunk.chunk.size);
  webpdemux->WebPDemuxReleaseChunkIterator(&chunk);
  return payload;
}

Orientation OrientationOf(const WebPDemuxer* demux) {
  const Bytes exif = ExifSegmentOf(Chunk(demux, "EXIF"));
  return exif.empty() ? Orientation::kUpright : ReadExifFacts(exif).orientation;
}

// Only broken or missing data counts as damage; other statuses, such as an unsupported feature or
// lack of memory, say nothing against the file.
DecodeFailure FailureOf(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_BITSTREAM_ERROR:
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return DecodeFailure::kDamaged;
    default:
      return DecodeFailure::kNotReadable;
  }
}

// Decodes the frame's bitstream into `pixels` (RGB, or RGBA with alpha), rows of
// `stride` bytes.
VP8StatusCode DecodeFrame(const WebPIterator& frame, std::uint8_t* pixels, std::size_t size,
                          int stride) {
  const WebpLibrary* webp = Libwebp();
  WebPDecoderConfig config;
  // Fails when the installed library's decoder ABI does not match the headers; the config must not
  // be used then.
  if (!webp->WebPInitDecoderConfigInternal(&config, WEBP_DECODER_ABI_VERSION))
    return VP8_STATUS_INVALID_PARAM;
  config.output.colorspace = frame.has_alpha ? MODE_RGBA : MODE_RGB;
  // libwebp writes straight into the caller's buffer and neither allocates nor frees it; `size`
  // lets it refuse a buffer too small for the rows.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = pixels;
  config.output.u.RGBA.stride = stride;
  config.output.u.RGBA.size = size;
  return webp->WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
}

// The first frame on the canvas, RGB over white. A frame that fills the canvas without
// alpha (every still photograph) is decoded straight into the picture.
std::optional<Raster> DecodeCanvas(const Demuxed& demuxed, const WebPIterator& frame,
                                   DecodeFailure& failure) {
  const int width = demuxed.canvasWidth;
  const int height = demuxed.canvasHeight;
  const auto size = RasterBytes(width, height, 3);
  if (!size) {
    failure = DecodeFailure::kTooLarge;
    return std::nullopt;
  }
  Raster raster;
  raster.width = width;
  raster.height = height;
  raster.channels = 3;
  const bool whole = frame.x_offset == 0 && frame.y_offset == 0 && frame.width == width &&
                     frame.height == height;
  if (whole && !frame.has_alpha) {
    raster.pixels.resize(*size);
    const VP8StatusCode status = DecodeFrame(frame, raster.pixels.data(), *size, width * 3);
    if (status != VP8_STATUS_OK) {
      failure = FailureOf(status);
      return std::nullopt;
    }
    return raster;
  }
  const int channels = frame.has_alpha ? 4 : 3;
  const auto frameSize = RasterBytes(frame.width, frame.height, channels);
  // The frame must lie inside the canvas, or the row copy below would write outside the picture.
  // On a canvas 100 wide, a frame 40 wide at x 70 would end at 110 and is refused.
  if (!frameSize || frame.x_offset < 0 || frame.y_offset < 0 ||
      frame.x_offset + frame.width > width || frame.y_offset + frame.height > height) {
    failure = DecodeFailure::kDamaged;
    return std::nullopt;
  }
  PixelBytes decoded(*frameSize);
  const VP8StatusCode status =
      DecodeFrame(frame, decoded.data(), *frameSize, frame.width * channels);
  if (status != VP8_STATUS_OK) {
    failure = FailureOf(status);
    return std::nullopt;
  }
  // What the frame leaves uncovered is transparent: white.
  raster.pixels.assign(*size, 255);
  const std::size_t frameRow = static_cast<std::size_t>(frame.width) * channels;
  for (int y = 0; y < frame.height; ++y) {
    const std::uint8_t* in = decoded.data() + static_cast<std::size_t>(y) * frameRow;
    // Three bytes a pixel on the canvas, whatever the frame has: with a canvas 100 wide and a
    // frame at (10, 20), its first row starts at byte (20 * 100 + 10) * 3 = 6030.
    std::uint8_t* out = raster.pixels.data() +
                        (static_cast<std::size_t>(frame.y_offset + y) * width + frame.x_offset) * 3;
    if (channels == 4) {
      BlendRowOntoWhite(in, 4, out, frame.width);
    } else {
      std::memcpy(out, in, frameRow);
    }
  }
  return raster;
}

}  // namespace

bool IsWebp(std::span<const std::uint8_t> bytes) {
  // The length test comes first so that neither comparison reads past the end; the size field in
  // bytes 4 to 7 is not checked here.
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

std::optional<PictureSize> ReadWebpSize(std::span<const std::uint8_t> bytes) {
  DecodeFailure failure{};
  const auto demuxed = Demux(bytes, failure);
  // The same limit as in DecodeWebp, so a canvas too large to decode gets no size either.
  if (!demuxed || !WithinPixelLimit(demuxed->canvasWidth, demuxed->canvasHeight))
    return std::nullopt;
  return UprightSize({demuxed->canvasWidth, demuxed->canvasHeight},
                     OrientationOf(demuxed->demux.get()));
}

std::optional<Raster> DecodeWebp(std::span<const std::uint8_t> bytes, DecodeFailure* failure) {
  DecodeFailure ignored{};
  DecodeFailure& why = failure != nullptr ? *failure : ignored;
  try {
    const auto demuxed = Demux(bytes, why);
    if (!demuxed) return std::nullopt;
    // Checked on the canvas before a frame is fetched or pixel memory is allocated.
    if (!WithinPixelLimit(demuxed->canvasWidth, demuxed->canvasHeight)) {
      why = DecodeFailure::kTooLarge;
      return std::nullopt;
    }
    const WebpDemuxLibrary* webpdemux = Libwebpdemux();
    WebPIterator frame{};
    if (!webpdemux->WebPDemuxGetFrame(demuxed->demux.get(), 1, &frame)) {
      why = DecodeFailure::kDamaged;
      return std::nullopt;
    }
    std::optional<Raster> raster;
    // A frame whose data is not all there is never decoded. DecodeCanvas sets `why` itself, so
    // only the incomplete case has to set it below.
    if (frame.complete) raster = DecodeCanvas(*demuxed, frame, why);
    webpdemux->WebPDemuxReleaseIterator(&frame);
    if (!raster) {
      if (!frame.complete) why = DecodeFailure::kDamaged;
      return std::nullopt;
    }
    const std::span<const std::uint8_t> icc = Chunk(demuxed->demux.get(), "ICCP");
    // Runs in place on the blended RGB rows; without a transform the pixels stay as they are.
    if (const auto transform = ColourTransform::ToSrgb(SourceColours::kRgb, icc)) {
      const std::size_t rowBytes = static_cast<std::size_t>(raster->width) * 3;
      for (int y = 0; y < raster->height; ++y) {
        std::uint8_t* row = raster->pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        transform->Apply(row, row, raster->width);
      }
    }
    // Turning comes last because the steps above work in canvas width and height, which a quarter
    // turn swaps.
    return TurnUpright(std::move(*raster), OrientationOf(demuxed->demux.get()));
  } catch (const std::bad_alloc&) {
    // Running out of memory proves nothing about the file, so it is not reported as damage.
    why = DecodeFailure::kNotReadable;
    return std::nullopt;
  }
}

PhotoSegments ReadWebpPhotoInfo(std::span<const std::uint8_t> bytes) {
  PhotoSegments info;
  try {
    DecodeFailure failure{};
    const auto demuxed = Demux(bytes, failure);
    if (!demuxed) return info;
    info.exif = ExifSegmentOf(Chunk(demuxed->demux.get(), "EXIF"));
    // Chunk names have four characters, so the trailing space is part of the name.
    info.xmp = XmpSegmentOf(Chunk(demuxed->demux.get(), "XMP "));
  } catch (const std::bad_alloc&) {
    // If memory runs out on the XMP, the Exif already read is dropped too, so the caller never
    // gets half the information.
    return {};
  }
  return info;
}

}  // namespace bj::imaging
