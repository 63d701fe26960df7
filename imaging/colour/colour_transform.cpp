#include "imaging/colour/colour_transform.h"

#include <lcms2.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "imaging/colour/matrix_shaper.h"

namespace bj::imaging {

namespace {

struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
  void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

// The profile's own data space for each kind of row.
cmsColorSpaceSignature SpaceOf(SourceColours colours) {
  switch (colours) {
    case SourceColours::kGrey:
      return cmsSigGrayData;
    case SourceColours::kRgb:
    case SourceColours::kRgb16:
      return cmsSigRgbData;
    default:
      return cmsSigCmykData;
  }
}

cmsUInt32Number FormatOf(SourceColours colours) {
  switch (colours) {
    case SourceColours::kGrey:
      return TYPE_GRAY_8;
    case SourceColours::kRgb:
      return TYPE_RGB_8;
    case SourceColours::kRgb16:
      return TYPE_RGB_16;
    case SourceColours::kCmyk:
      return TYPE_CMYK_8;
    default:
      return TYPE_CMYK_8_REV;
  }
}

// A profile that describes how rows of this kind look: an input, display, output or
// colour space profile of the rows' own space. Device links, abstract and named colour
// profiles describe no rows.
Profile OpenSourceProfile(std::span<const std::uint8_t> bytes, SourceColours colours) {
  if (bytes.empty() || bytes.size() > UINT32_MAX) return nullptr;
  Profile profile(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
  if (!profile || cmsGetColorSpace(profile.get()) != SpaceOf(colours)) return nullptr;
  switch (cmsGetDeviceClass(profile.get())) {
    case cmsSigInputClass:
    case cmsSigDisplayClass:
    case cmsSigOutputClass:
    case cmsSigColorSpaceClass:
      return profile;
    default:
      return nullptr;
  }
}

// Grey with sRGB's tone curve, so that a grey source keeps one channel and its greys
// come out as the same greys in sRGB.
Profile SrgbGreyProfile() {
  const cmsFloat64Number srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
  if (curve == nullptr) return nullptr;
  Profile profile(cmsCreateGrayProfile(cmsD50_xyY(), curve));
  cmsFreeToneCurve(curve);
  return profile;
}

// Every grey, and a coarse lattice of colours with both ends of each channel.
std::vector<std::uint8_t> TestColours(int channels) {
  std::vector<std::uint8_t> colours;
  for (int v = 0; v < 256; ++v)
    colours.insert(colours.end(), static_cast<std::size_t>(channels), static_cast<std::uint8_t>(v));
  if (channels == 3) {
    constexpr int kLevels[] = {0, 32, 64, 96, 128, 160, 192, 224, 255};
    for (int r : kLevels) {
      for (int g : kLevels) {
        for (int b : kLevels) {
          colours.insert(colours.end(), {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                         static_cast<std::uint8_t>(b)});
        }
      }
    }
  }
  return colours;
}

// Whether the transform leaves every test colour within one level of where it was: then
// the profile is sRGB (or as good as), and the rows are left exactly as decoded.
bool MovesNothing(void* transform, int channels) {
  const std::vector<std::uint8_t> in = TestColours(channels);
  std::vector<std::uint8_t> out(in.size());
  cmsDoTransform(transform, in.data(), out.data(),
                 static_cast<cmsUInt32Number>(in.size() / channels));
  return std::equal(in.begin(), in.end(), out.begin(),
                    [](std::uint8_t a, std::uint8_t b) { return std::abs(a - b) <= 1; });
}

// Whether the shaper's pass gives every test colour within one level of what Little
// CMS's transform gives: true of every well-formed matrix-shaper profile, but a profile
// whose black is not black gets a black point compensation that the pass has not.
bool Agrees(const MatrixShaper& shaper, void* transform) {
  const std::vector<std::uint8_t> in = TestColours(3);
  std::vector<std::uint8_t> theirs(in.size());
  std::vector<std::uint8_t> ours(in.size());
  cmsDoTransform(transform, in.data(), theirs.data(), static_cast<cmsUInt32Number>(in.size() / 3));
  shaper.Apply(in.data(), ours.data(), static_cast<int>(in.size() / 3));
  return std::equal(ours.begin(), ours.end(), theirs.begin(),
                    [](std::uint8_t a, std::uint8_t b) { return std::abs(a - b) <= 1; });
}

// How much of each ink's colour comes through: the product of two coverages over 255.
std::uint8_t Through(int paper, int ink) {
  return static_cast<std::uint8_t>((paper * ink + 127) / 255);
}

void PlainCmykToRgb(const std::uint8_t* in, std::uint8_t* out, int width, bool inverted) {
  for (int x = 0; x < width; ++x, in += 4, out += 3) {
    // What each ink lets through, 255 for no ink.
    const int c = inverted ? in[0] : 255 - in[0];
    const int m = inverted ? in[1] : 255 - in[1];
    const int y = inverted ? in[2] : 255 - in[2];
    const int k = inverted ? in[3] : 255 - in[3];
    out[0] = Through(c, k);
    out[1] = Through(m, k);
    out[2] = Through(y, k);
  }
}

}  // namespace

std::unique_ptr<ColourTransform> ColourTransform::ToSrgb(SourceColours colours,
                                                         std::span<const std::uint8_t> profile) {
  try {
    const bool grey = colours == SourceColours::kGrey;
    const bool cmyk = colours == SourceColours::kCmyk || colours == SourceColours::kAdobeCmyk;
    const int inChannels = grey ? 1 : cmyk ? 4 : 3;
    const int outChannels = grey ? 1 : 3;
    const auto plain = [&]() -> std::unique_ptr<ColourTransform> {
      if (!cmyk) return nullptr;
      return std::unique_ptr<ColourTransform>(new ColourTransform(
          nullptr, nullptr, inChannels, outChannels, colours == SourceColours::kAdobeCmyk));
    };

    const Profile source = OpenSourceProfile(profile, colours);
    const Profile srgb(grey ? SrgbGreyProfile() : Profile(cmsCreate_sRGBProfile()));
    if (!source || !srgb) return plain();
    // Deep rows are checked as 8-bit ones: the colours move the same.
    const SourceColours tested = colours == SourceColours::kRgb16 ? SourceColours::kRgb : colours;
    const auto make = [&](SourceColours rows, cmsUInt32Number flags) {
      return Transform(cmsCreateTransform(source.get(), FormatOf(rows), srgb.get(),
                                          grey ? TYPE_GRAY_8 : TYPE_RGB_8,
                                          INTENT_RELATIVE_COLORIMETRIC,
                                          cmsFLAGS_BLACKPOINTCOMPENSATION | flags));
    };
    if (!cmyk) {
      // The checks below convert a thousand colours: Little CMS's exact pipeline does
      // that sooner than it builds the tables of its fast one, which only rows need.
      const Transform exact = make(tested, cmsFLAGS_NOOPTIMIZE);
      if (!exact) return plain();
      if (MovesNothing(exact.get(), inChannels)) return nullptr;
      if (colours == SourceColours::kRgb) {
        auto shaper = MatrixShaper::Between(source.get(), srgb.get());
        if (shaper && Agrees(*shaper, exact.get())) {
          return std::unique_ptr<ColourTransform>(
              new ColourTransform(nullptr, std::move(shaper), inChannels, outChannels, false));
        }
      }
    }
    Transform transform = make(colours, 0);
    if (!transform) return plain();
    return std::unique_ptr<ColourTransform>(
        new ColourTransform(transform.release(), nullptr, inChannels, outChannels, false));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

ColourTransform::ColourTransform(void* lcmsTransform, std::unique_ptr<MatrixShaper> shaper,
                                 int inChannels, int outChannels, bool inverted)
    : lcmsTransform_(lcmsTransform),
      shaper_(std::move(shaper)),
      inChannels_(inChannels),
      outChannels_(outChannels),
      inverted_(inverted) {}

ColourTransform::~ColourTransform() {
  if (lcmsTransform_ != nullptr) cmsDeleteTransform(lcmsTransform_);
}

void ColourTransform::Apply(const std::uint8_t* in, std::uint8_t* out, int width) const {
  if (width <= 0) return;
  if (shaper_) {
    shaper_->Apply(in, out, width);
    return;
  }
  if (lcmsTransform_ == nullptr) {
    PlainCmykToRgb(in, out, width, inverted_);
    return;
  }
  cmsDoTransform(lcmsTransform_, in, out, static_cast<cmsUInt32Number>(width));
}

}  // namespace bj::imaging
