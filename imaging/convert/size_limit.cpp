#include "imaging/convert/size_limit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <optional>
#include <utility>

#include "imaging/convert/conversion_picture.h"
#include "imaging/convert/convert.h"
#include "imaging/core/byte_source.h"
#include "imaging/draw/stretch.h"
#include "imaging/jpeg/jpeg_planes.h"
#include "imaging/jpeg/jpeg_writer.h"
#include "platform/input_file.h"

namespace bj::imaging {

namespace {

// A picture of fewer bands than this is encoded whole from the first try: a sample of
// it would cost little less and predict worse.
constexpr int kFewestSampledBands = 48;
// About one band in this many makes the sample.
constexpr int kSampleEvery = 8;
// Each further scaling step is at least this much smaller in each direction.
constexpr double kLeastScaleStep = 0.99;
// A scaled picture is aimed at this share of the limit.
constexpr double kScaleAim = 0.98;
// At most this many samples of the scaled picture predict its scale.
constexpr int kScaleSampleSteps = 3;
// A sample predicting at least this many times the limit means a whole file over it.
constexpr double kSurelyOver = 1.05;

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

// What a sample of the picture's bands predicts: the highest quality from `low` to `high`
// whose whole file, scaled up from the sample's, would fit (`low` when none would), and
// the size it predicts at `low` when none would fit.
struct Prediction {
  std::int32_t quality = 0;
  std::optional<double> sizeAtLow;
};

// The size of the whole file that an encoding of a sample `scale` times shorter than the
// picture predicts: the headers, tables and photo information come once in either file.
double ScaledUpSize(std::size_t sampleBytes, double scale, const PhotoSegments* photoInfo) {
  const double fixed = 620.0 + static_cast<double>(photoInfo != nullptr ? photoInfo->bytes() : 0);
  const double scanBytes = std::max(0.0, static_cast<double>(sampleBytes) - fixed);
  return fixed + scanBytes * scale;
}

// None when the picture is too small to sample or the encoder fails.
std::optional<Prediction> PredictedQuality(const JpegPlanes& planes, std::int32_t low,
                                           std::int32_t high, std::int64_t limit,
                                           const PhotoSegments* photoInfo) {
  if (planes.bands() < kFewestSampledBands) return std::nullopt;
  const auto sample = planes.SampleBands(kSampleEvery);
  if (!sample) return std::nullopt;
  const double scale = static_cast<double>(planes.height) / sample->height;
  Prediction prediction;
  const auto predictedSize = [&](std::int32_t quality) -> std::optional<double> {
    Bytes jpeg;
    MemoryJpegOutput output(jpeg);
    if (WriteJpeg(*sample, SettingsAt(quality, photoInfo), output) != JpegWriteStatus::kWritten) {
      return std::nullopt;
    }
    return ScaledUpSize(jpeg.size(), scale, photoInfo);
  };
  std::int32_t fits = low - 1;  // the highest predicted to fit so far
  std::int32_t misses = high + 1;  // the lowest predicted not to
  while (misses - fits > 1) {
    const std::int32_t middle = fits + (misses - fits) / 2;
    const auto size = predictedSize(middle);
    if (!size) return std::nullopt;
    const bool fitting = *size <= static_cast<double>(limit);
    (fitting ? fits : misses) = middle;
    if (middle == low && !fitting) prediction.sizeAtLow = *size;
  }
  prediction.quality = std::max(fits, low);
  return prediction;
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

// How a file's size follows the picture's scale: size = c * factor^exponent through two
// measured points, the exponent kept to a sensible range (a scaled-down photograph
// packs more detail into each pixel, so its size falls slower than its pixel count).
double SizeExponent(double factorA, double sizeA, double factorB, double sizeB) {
  const double exponent = std::log(sizeA / sizeB) / std::log(factorA / factorB);
  return std::isfinite(exponent) ? std::clamp(exponent, 0.5, 3.0) : 2.0;
}

// The factor at which the size would be `wanted`, by that exponent from a measured point.
double FactorFor(double wanted, double factor, double size, double exponent) {
  return factor * std::pow(wanted / size, 1.0 / exponent);
}

// Every `every`-th band of 16 rows of the picture, stacked: the sample the scale is
// predicted on. Empty when the picture has too few bands.
std::optional<Raster> SampleRows(const Raster& picture, int every) {
  const int bands = picture.height / 16;
  if (bands < kFewestSampledBands) return std::nullopt;
  const int taken = (bands + every - 1) / every;
  const std::size_t bandBytes = static_cast<std::size_t>(picture.width) * picture.channels * 16;
  Raster sample;
  sample.width = picture.width;
  sample.height = taken * 16;
  sample.channels = picture.channels;
  try {
    sample.pixels.resize(bandBytes * taken);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  for (int i = 0; i < taken; ++i) {
    std::copy_n(picture.pixels.data() + static_cast<std::size_t>(i) * every * bandBytes, bandBytes,
                sample.pixels.data() + i * bandBytes);
  }
  return sample;
}

// The picture scaled to width x height and encoded at the quality, with the photo
// information of that size.
class ScaledTries {
 public:
  ScaledTries(const Raster& picture, std::int32_t quality, std::int64_t limit,
              const PhotoInfoAt& photoInfoAt)
      : picture_(picture), quality_(quality), limit_(limit), photoInfoAt_(photoInfoAt) {}

  // The whole file's size predicted from the sample scaled by the factor; none when the
  // sample cannot be scaled or encoded.
  std::optional<double> Predicted(const Raster& sample, double factor) const {
    const int width = std::max(1, static_cast<int>(std::lround(sample.width * factor)));
    const int height = static_cast<int>(std::lround(sample.height * factor));
    if (height < 16) return std::nullopt;
    Bytes jpeg;
    const auto photoInfo = InfoAt(std::lround(picture_.width * factor),
                                  std::lround(picture_.height * factor));
    if (!Encode(sample, width, height, photoInfo ? &*photoInfo : nullptr, jpeg)) return std::nullopt;
    const double scale = static_cast<double>(picture_.height) / sample.height;
    return ScaledUpSize(jpeg.size(), scale, photoInfo ? &*photoInfo : nullptr);
  }

  // Whether the picture fits at width x height (its JPEG then in `jpeg`); false also when
  // it cannot be scaled or encoded (failed() then tells).
  bool Fits(int width, int height, Bytes& jpeg) {
    const auto photoInfo = InfoAt(width, height);
    if (!Encode(picture_, width, height, photoInfo ? &*photoInfo : nullptr, jpeg)) {
      failed_ = true;
      return false;
    }
    lastSize_ = static_cast<std::int64_t>(jpeg.size());
    return lastSize_ <= limit_;
  }

  bool failed() const { return failed_; }
  std::int64_t lastSize() const { return lastSize_; }

 private:
  std::optional<PhotoSegments> InfoAt(long width, long height) const {
    if (!photoInfoAt_) return std::nullopt;
    return photoInfoAt_(static_cast<int>(width), static_cast<int>(height));
  }

  bool Encode(const Raster& from, int width, int height, const PhotoSegments* photoInfo,
              Bytes& jpeg) const {
    const auto scaled = Scaled(from, width, height);
    const auto planes = scaled ? JpegPlanes::FromRaster(*scaled) : std::nullopt;
    if (!planes) return false;
    jpeg.clear();
    MemoryJpegOutput output(jpeg);
    return WriteJpeg(*planes, SettingsAt(quality_, photoInfo), output) ==
           JpegWriteStatus::kWritten;
  }

  const Raster& picture_;
  std::int32_t quality_;
  std::int64_t limit_;
  const PhotoInfoAt& photoInfoAt_;
  bool failed_ = false;
  std::int64_t lastSize_ = 0;
};

// The factor a sample of the picture predicts for a file of `wanted` bytes, starting
// from the square root of how much too large the picture is at its own size and
// stepping by the sizes the sample gives; `start` when the picture is too small to
// sample.
double PredictedFactor(const ScaledTries& tries, const Raster& picture, double start,
                       std::int64_t fullSize, double wanted) {
  const auto sample = SampleRows(picture, kSampleEvery);
  if (!sample) return start;
  double factor = start;
  double lastFactor = 1.0;
  double lastSize = static_cast<double>(fullSize);
  for (int step = 0; step < kScaleSampleSteps; ++step) {
    const auto size = tries.Predicted(*sample, factor);
    if (!size) break;
    const double exponent = SizeExponent(factor, *size, lastFactor, lastSize);
    const double next = std::min(FactorFor(wanted, factor, *size, exponent), 1.0);
    lastFactor = factor;
    lastSize = *size;
    factor = next;
    if (std::abs(*size - wanted) < wanted * 0.01) break;
  }
  return factor;
}

// The picture scaled down at `quality` until it fits, from the factor a sample of it
// predicts (which starts from the square root of how much too large it is at its own
// size); each whole try that misses steps down by what the sizes measured so far say,
// and by at least 1 %. Its photo information describes each size tried.
LimitedJpeg ScaleToFit(const Raster& picture, std::int32_t quality, std::int64_t limit,
                       std::int64_t fullSize, const PhotoInfoAt& photoInfoAt) {
  LimitedJpeg result;
  ScaledTries tries(picture, quality, limit, photoInfoAt);
  // Aimed a little under the limit: the sample's sizes come out a little under the
  // whole file's.
  const double wanted = static_cast<double>(limit) * kScaleAim;
  const double start = std::sqrt(static_cast<double>(limit) / static_cast<double>(fullSize));
  double factor = PredictedFactor(tries, picture, start, fullSize, wanted);
  double lastFactor = 1.0;
  double lastSize = static_cast<double>(fullSize);
  int width = picture.width;
  int height = picture.height;
  for (;;) {
    const int nextWidth = std::max(1, static_cast<int>(std::lround(picture.width * factor)));
    const int nextHeight = std::max(1, static_cast<int>(std::lround(picture.height * factor)));
    if (nextWidth >= width && nextHeight >= height) {
      // Rounding kept the size: one pixel less in the longer direction.
      if (width == 1 && height == 1) {
        result.jpeg.clear();  // the last miss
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
    if (tries.Fits(width, height, result.jpeg)) {
      result.code = kConvertOk;
      result.quality = quality;
      result.scaled = true;
      result.width = width;
      result.height = height;
      return result;
    }
    if (tries.failed()) {
      result.jpeg.clear();
      result.code = kConvertEncodeError;
      return result;
    }
    const double size = static_cast<double>(tries.lastSize());
    const double exponent = SizeExponent(factor, size, lastFactor, lastSize);
    const double next = FactorFor(wanted, factor, size, exponent);
    lastFactor = factor;
    lastSize = size;
    factor = std::min(next, factor * kLeastScaleStep);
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
  std::int64_t fullSize = 0;  // of the picture at `low`, which is over the limit
  {
    // The planes live only for the search: a picture that must be scaled makes its own.
    const auto planes = JpegPlanes::FromRaster(picture);
    if (!planes) return Failed(kConvertEncodeError);
    const auto prediction = PredictedQuality(*planes, low, maxQuality, limit, photoInfo);
    // The samples' sizes come out a little under the whole file's (up to 3 % in real
    // photographs, never much over): a picture predicted well over the limit even at
    // `low` is scaled down without a whole encoding at its own size.
    if (prediction && prediction->sizeAtLow &&
        *prediction->sizeAtLow > static_cast<double>(limit) * kSurelyOver) {
      fullSize = static_cast<std::int64_t>(*prediction->sizeAtLow);
    } else {
      Tries tries(*planes, limit, photoInfo);
      const std::int32_t guess = prediction ? prediction->quality : maxQuality;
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
      fullSize = tries.lastSize();  // the last try that missed
    }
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
