#include "imaging/size_limit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <optional>
#include <utility>

#include "imaging/byte_source.h"
#include "imaging/convert.h"
#include "imaging/conversion_picture.h"
#include "imaging/jpeg_planes.h"
#include "imaging/jpeg_writer.h"
#include "imaging/stretch.h"
#include "platform/input_file.h"

namespace bj::imaging {

namespace {

// A picture of fewer bands than this is encoded whole from the first try: a sample of
// it would cost little less and predict worse.
constexpr int kFewestSampledBands = 48;
// About one band in this many makes the sample.
constexpr int kSampleEvery = 8;
// Each further scaling step is at least this much smaller in each direction.
constexpr double kScaleStep = 0.95;

// The photo information an output of width x height carries; empty: none.
using PhotoInfoAt = std::function<PhotoSegments(int width, int height)>;

LimitedJpeg Failed(std::int32_t code) {
  LimitedJpeg result;
  result.code = code;
  return result;
}

JpegSettings SettingsAt(std::int32_t quality, const PhotoSegments* photoInfo) {
  JpegSettings settings;
  settings.quality = quality;
  settings.optimisedCoding = true;
  settings.photoInfo = photoInfo;
  return settings;
}

// Whole encodings of one picture at the qualities asked, keeping the best that fits.
class Tries {
 public:
  Tries(const JpegPlanes& planes, std::int64_t limit, const PhotoSegments* photoInfo)
      : planes_(planes), limit_(limit), photoInfo_(photoInfo) {}

  // Whether the picture at this quality fits; false also when the encoder fails
  // (failed() then tells).
  bool Fits(std::int32_t quality) {
    Bytes jpeg;
    MemoryJpegOutput output(jpeg);
    if (WriteJpeg(planes_, SettingsAt(quality, photoInfo_), output) != JpegWriteStatus::kWritten) {
      failed_ = true;
      return false;
    }
    lastSize_ = static_cast<std::int64_t>(jpeg.size());
    if (lastSize_ > limit_) return false;
    if (quality > bestQuality_) {
      bestQuality_ = quality;
      best_ = std::move(jpeg);
    }
    return true;
  }

  bool failed() const { return failed_; }
  std::int64_t lastSize() const { return lastSize_; }
  std::int32_t bestQuality() const { return bestQuality_; }
  Bytes TakeBest() { return std::move(best_); }

 private:
  const JpegPlanes& planes_;
  std::int64_t limit_;
  const PhotoSegments* photoInfo_;
  bool failed_ = false;
  std::int64_t lastSize_ = 0;
  std::int32_t bestQuality_ = 0;
  Bytes best_;
};

std::int64_t PhotoInfoBytes(const PhotoSegments* photoInfo) {
  if (photoInfo == nullptr) return 0;
  std::int64_t bytes = static_cast<std::int64_t>(photoInfo->exif.size() + photoInfo->xmp.size() +
                                                 photoInfo->icc.size());
  for (const Bytes& segment : photoInfo->iptc) bytes += static_cast<std::int64_t>(segment.size());
  return bytes;
}

// The quality that a sample of the picture's bands predicts: the highest from `low` to
// `high` whose whole file, scaled up from the sample's, would fit. None when the
// picture is too small to sample or the encoder fails.
std::optional<std::int32_t> PredictedQuality(const JpegPlanes& planes, std::int32_t low,
                                             std::int32_t high, std::int64_t limit,
                                             const PhotoSegments* photoInfo) {
  if (planes.bands() < kFewestSampledBands) return std::nullopt;
  const auto sample = planes.SampleBands(kSampleEvery);
  if (!sample) return std::nullopt;
  // Headers, tables and photo information come once in either file.
  const double fixed = 620.0 + static_cast<double>(PhotoInfoBytes(photoInfo));
  const double scale = static_cast<double>(planes.height) / sample->height;
  const auto predictedFits = [&](std::int32_t quality) -> std::optional<bool> {
    Bytes jpeg;
    MemoryJpegOutput output(jpeg);
    if (WriteJpeg(*sample, SettingsAt(quality, photoInfo), output) != JpegWriteStatus::kWritten) {
      return std::nullopt;
    }
    const double scanBytes = std::max(0.0, static_cast<double>(jpeg.size()) - fixed);
    return fixed + scanBytes * scale <= static_cast<double>(limit);
  };
  std::int32_t fits = low - 1;  // the highest predicted to fit so far
  std::int32_t misses = high + 1;  // the lowest predicted not to
  while (misses - fits > 1) {
    const std::int32_t middle = fits + (misses - fits) / 2;
    const auto answer = predictedFits(middle);
    if (!answer) return std::nullopt;
    (*answer ? fits : misses) = middle;
  }
  return std::max(fits, low);
}

// The highest quality from `low` to `high` at which the picture fits, by whole
// encodings: from the predicted quality outwards in steps that double (1, 2, 4, ...)
// until the answer is bracketed, then halving the bracket. A right prediction costs two
// encodings (it and the one above), one that is a few off a few more. 0 when not even
// `low` fits.
std::int32_t SearchQuality(Tries& tries, std::int32_t low, std::int32_t high,
                           std::int32_t guess) {
  std::int32_t fits = low - 1;
  std::int32_t misses = high + 1;
  const auto probe = [&](std::int32_t quality) {
    (tries.Fits(quality) ? fits : misses) = quality;
    return !tries.failed();
  };
  if (!probe(guess)) return 0;
  for (std::int32_t step = 1; misses - fits > 1; step *= 2) {
    const bool upwards = fits == guess || fits > guess;
    const std::int32_t next = upwards ? std::min(fits + step, misses - 1)
                                      : std::max(misses - step, fits + 1);
    if (!probe(next)) return 0;
    // Bracketed: the last step crossed from fitting to missing.
    if (upwards ? misses == next : fits == next) break;
  }
  while (misses - fits > 1) {
    if (!probe(fits + (misses - fits) / 2)) return 0;
  }
  return fits >= low ? fits : 0;
}

std::optional<Raster> Scaled(const Raster& picture, int width, int height) {
  const auto bytes = RasterBytes(width, height, picture.channels);
  if (!bytes) return std::nullopt;
  Raster scaled;
  scaled.width = width;
  scaled.height = height;
  scaled.channels = picture.channels;
  try {
    scaled.pixels.resize(*bytes);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  const std::size_t fromStride = static_cast<std::size_t>(picture.width) * picture.channels;
  const std::size_t toStride = static_cast<std::size_t>(width) * picture.channels;
  const bool drawn = Stretch(
      picture.width, picture.height, picture.channels,
      [&](int y, std::uint8_t*) { return picture.pixels.data() + y * fromStride; },
      StretchTarget{width, height, 0, 0, width, height},
      [&](int y, const std::uint8_t* values) {
        std::copy_n(values, toStride, scaled.pixels.data() + y * toStride);
      });
  if (!drawn) return std::nullopt;
  return scaled;
}

// The picture scaled down at `quality` until it fits: first by the square root of how
// much too large it came out at its own size, then by at least kScaleStep more each try.
// Its photo information describes each size tried.
LimitedJpeg ScaleToFit(const Raster& picture, std::int32_t quality, std::int64_t limit,
                       std::int64_t fullSize, const PhotoInfoAt& photoInfoAt) {
  LimitedJpeg result;
  double factor = std::sqrt(static_cast<double>(limit) / static_cast<double>(fullSize));
  int width = picture.width;
  int height = picture.height;
  for (;;) {
    const int nextWidth = std::max(1, static_cast<int>(std::lround(picture.width * factor)));
    const int nextHeight = std::max(1, static_cast<int>(std::lround(picture.height * factor)));
    if (nextWidth == width && nextHeight == height) {
      // Rounding kept the size: one pixel less in the longer direction.
      if (width == 1 && height == 1) {
        result.code = kConvertBeyondLimit;
        return result;
      }
      factor = std::min(static_cast<double>(width - 1) / picture.width,
                        static_cast<double>(height - 1) / picture.height);
      factor = std::max(factor, 0.0);
      continue;
    }
    width = nextWidth;
    height = nextHeight;
    const auto scaled = Scaled(picture, width, height);
    const auto planes = scaled ? JpegPlanes::FromRaster(*scaled) : std::nullopt;
    if (!planes) {
      result.code = kConvertEncodeError;
      return result;
    }
    const std::optional<PhotoSegments> photoInfo =
        photoInfoAt ? std::optional(photoInfoAt(width, height)) : std::nullopt;
    Tries tries(*planes, limit, photoInfo ? &*photoInfo : nullptr);
    if (tries.Fits(quality)) {
      result.code = kConvertOk;
      result.quality = quality;
      result.scaled = true;
      result.width = width;
      result.height = height;
      result.jpeg = tries.TakeBest();
      return result;
    }
    if (tries.failed()) {
      result.code = kConvertEncodeError;
      return result;
    }
    const double shrink =
        std::sqrt(static_cast<double>(limit) / static_cast<double>(tries.lastSize()));
    factor *= std::min(kScaleStep, shrink);
  }
}

bool ValidLimit(std::int32_t maxQuality, std::int64_t limit) {
  return maxQuality >= 1 && maxQuality <= 100 && limit > 0;
}

// The search at the picture's own size, and scaled down when it must be, each size with
// the photo information photoInfoAt gives for it.
LimitedJpeg SearchWithinLimit(const Raster& picture, std::int32_t maxQuality, std::int64_t limit,
                              const PhotoInfoAt& photoInfoAt) {
  const std::int32_t low = std::min(kLowestSearchedQuality, maxQuality);
  const std::optional<PhotoSegments> ownSizeInfo =
      photoInfoAt ? std::optional(photoInfoAt(picture.width, picture.height)) : std::nullopt;
  const PhotoSegments* photoInfo = ownSizeInfo ? &*ownSizeInfo : nullptr;
  std::int64_t fullSize = 0;
  {
    // The planes live only for the search: a picture that must be scaled makes its own.
    const auto planes = JpegPlanes::FromRaster(picture);
    if (!planes) return Failed(kConvertEncodeError);
    const std::int32_t guess =
        PredictedQuality(*planes, low, maxQuality, limit, photoInfo).value_or(maxQuality);
    Tries tries(*planes, limit, photoInfo);
    const std::int32_t quality = SearchQuality(tries, low, maxQuality, guess);
    if (tries.failed()) return Failed(kConvertEncodeError);
    if (quality > 0) {
      LimitedJpeg result;
      result.code = kConvertOk;
      result.quality = quality;
      result.width = picture.width;
      result.height = picture.height;
      result.jpeg = tries.TakeBest();
      return result;
    }
    fullSize = tries.lastSize();  // the size at `low`, the last try that missed
  }
  return ScaleToFit(picture, low, limit, fullSize, photoInfoAt);
}

LimitedJpeg FromDecoded(ConversionPicture picture, std::int32_t maxQuality, std::int64_t limit,
                        bool keepMetadata) {
  if (picture.code != kConvertOk) return Failed(picture.code);
  PhotoInfoAt photoInfoAt;
  if (keepMetadata) {
    photoInfoAt = [&info = picture.photoInfo](int width, int height) {
      return info.ForOutput(width, height);
    };
  }
  LimitedJpeg result = SearchWithinLimit(picture.raster, maxQuality, limit, photoInfoAt);
  result.jpegSource = picture.jpegSource;
  result.sourceQuality = picture.sourceQuality;
  return result;
}

}  // namespace

LimitedJpeg EncodeWithinLimit(const Raster& picture, std::int32_t maxQuality, std::int64_t limit,
                              const PhotoSegments* photoInfo) {
  if (!ValidLimit(maxQuality, limit)) return Failed(kConvertBadParameter);
  PhotoInfoAt photoInfoAt;
  if (photoInfo != nullptr) photoInfoAt = [photoInfo](int, int) { return *photoInfo; };
  return SearchWithinLimit(picture, maxQuality, limit, photoInfoAt);
}

LimitedJpeg ConvertWithinLimit(std::string_view sourcePath, std::int32_t maxQuality,
                               std::int64_t limit, bool keepMetadata) {
  if (sourcePath.empty() || !ValidLimit(maxQuality, limit)) {
    return Failed(kConvertBadParameter);
  }
  InputFile file = InputFile::Open(sourcePath);
  if (file.status() != InputFile::Status::kOpen) return Failed(SourceOpenFailure(file.status()));
  ByteSource source(file);
  return FromDecoded(DecodeForConversion(source, keepMetadata), maxQuality, limit, keepMetadata);
}

LimitedJpeg ConvertWithinLimit(std::span<const std::uint8_t> source, std::int32_t maxQuality,
                               std::int64_t limit, bool keepMetadata) {
  if (!ValidLimit(maxQuality, limit)) return Failed(kConvertBadParameter);
  ByteSource bytes(source);
  return FromDecoded(DecodeForConversion(bytes, keepMetadata), maxQuality, limit, keepMetadata);
}

LimitedJpeg ConvertWithinLimit(const Surface& surface, std::int32_t maxQuality, std::int64_t limit,
                               bool keepMetadata, std::string_view redrawnFrom) {
  if (!ValidLimit(maxQuality, limit)) return Failed(kConvertBadParameter);
  ConversionPicture picture;
  picture.raster.width = surface.width();
  picture.raster.height = surface.height();
  picture.raster.channels = 3;
  const auto bytes = RasterBytes(surface.width(), surface.height(), 3);
  if (!bytes) return Failed(kConvertEncodeError);
  try {
    picture.raster.pixels.resize(*bytes);
  } catch (const std::bad_alloc&) {
    return Failed(kConvertEncodeError);
  }
  // The surface's 0xFFRRGGBB pixels as the RGB rows its conversion gives the encoder.
  std::uint8_t* out = picture.raster.pixels.data();
  const std::uint32_t* pixels = surface.pixels();
  for (std::size_t i = 0, n = static_cast<std::size_t>(surface.width()) * surface.height(); i < n;
       ++i, out += 3) {
    out[0] = static_cast<std::uint8_t>(pixels[i] >> 16);
    out[1] = static_cast<std::uint8_t>(pixels[i] >> 8);
    out[2] = static_cast<std::uint8_t>(pixels[i]);
  }
  const bool withInfo = keepMetadata && !redrawnFrom.empty();
  if (withInfo) {
    if (auto info = ReadSourcePhotoInfo(redrawnFrom)) picture.photoInfo = std::move(*info);
  }
  picture.code = kConvertOk;
  return FromDecoded(std::move(picture), maxQuality, limit, withInfo);
}

}  // namespace bj::imaging
