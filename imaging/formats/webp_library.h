// libwebp and its demuxer, opened when the first WebP picture is read rather than by the
// dynamic loader at start: a worker that converts a JPEG or a PNG never needs them.
#pragma once

#include <webp/decode.h>
#include <webp/demux.h>

namespace bj::imaging {

// The libwebp functions the WebP reader calls, with their own names. The headers' own
// entry points are inline wrappers of these.
struct WebpLibrary {
  decltype(&::WebPInitDecoderConfigInternal) WebPInitDecoderConfigInternal = nullptr;
  decltype(&::WebPDecode) WebPDecode = nullptr;
};

// The libwebpdemux functions the WebP reader calls, with their own names.
struct WebpDemuxLibrary {
  decltype(&::WebPDemuxInternal) WebPDemuxInternal = nullptr;
  decltype(&::WebPDemuxDelete) WebPDemuxDelete = nullptr;
  decltype(&::WebPDemuxGetI) WebPDemuxGetI = nullptr;
  decltype(&::WebPDemuxGetFrame) WebPDemuxGetFrame = nullptr;
  decltype(&::WebPDemuxReleaseIterator) WebPDemuxReleaseIterator = nullptr;
  decltype(&::WebPDemuxGetChunk) WebPDemuxGetChunk = nullptr;
  decltype(&::WebPDemuxReleaseChunkIterator) WebPDemuxReleaseChunkIterator = nullptr;
};

// Each opened on its first call; null when it is not installed or lacks one of the
// functions, and then no WebP picture reads.
const WebpLibrary* Libwebp();
const WebpDemuxLibrary* Libwebpdemux();

}  // namespace bj::imaging
