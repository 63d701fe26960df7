// The colours of a source's rows brought to sRGB, which is what the output JPEG (untagged)
// is read as. A photograph in Adobe RGB or ProPhoto keeps the numbers of its own space;
// shown as sRGB they look washed out, so they are converted through the embedded
// profile with Little CMS. CMYK rows always need converting.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace bj::imaging {

class MatrixShaper;

// The rows as the decoder gives them. CMYK is libjpeg's: 0 is no ink, and a YCCK file
// arrives as CMYK too. Adobe's CMYK (any JPEG with an Adobe APP14 marker) is stored
// inverted: 255 is no ink. kRgb16 is RGB of 16 bits a sample (0 to 65535, in the
// machine's byte order), from a decoder of deeper pictures: it is converted to 8 bits
// on the way, so its levels are not rounded before the colours move.
enum class SourceColours { kGrey, kRgb, kCmyk, kAdobeCmyk, kRgb16 };

class ColourTransform {
 public:
  // The transform into sRGB (grey stays grey: a grey profile maps to a grey with sRGB's
  // tone curve), relative colorimetric with black point compensation. Null when the
  // rows are to stay as they are: grey or RGB that has no profile, a profile of sRGB
  // itself (recognised by what it does: a transform that moves no test colour by more
  // than one level), or a profile that Little CMS refuses or that does not describe
  // such rows. CMYK always gets a transform (null only when memory runs out): through
  // its profile when it has a usable one, otherwise the plain arithmetic of inks over
  // white paper.
  static std::unique_ptr<ColourTransform> ToSrgb(SourceColours colours,
                                                 std::span<const std::uint8_t> profile);
  ~ColourTransform();
  ColourTransform(const ColourTransform&) = delete;
  ColourTransform& operator=(const ColourTransform&) = delete;

  int inChannels() const { return inChannels_; }
  // 1 for grey rows, 3 for every other.
  int outChannels() const { return outChannels_; }

  // Converts width pixels. out holds width * outChannels() bytes and may be in itself
  // when the channel counts are equal (never for kRgb16, whose pixels are 6 bytes).
  void Apply(const std::uint8_t* in, std::uint8_t* out, int width) const;

 private:
  ColourTransform(void* lcmsTransform, std::unique_ptr<MatrixShaper> shaper, int inChannels,
                  int outChannels, bool inverted);

  void* lcmsTransform_;                   // null: the shaper's pass, or else plain CMYK arithmetic
  std::unique_ptr<MatrixShaper> shaper_;  // the same colours as Little CMS's, sooner
  int inChannels_;
  int outChannels_;
  bool inverted_;  // plain CMYK only: Adobe's inverted inks
};

}  // namespace bj::imaging
