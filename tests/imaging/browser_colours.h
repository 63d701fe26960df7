// What a browser shows of a PNG that names its colours by its gAMA and cHRM chunks,
// worked out from the definitions alone (the stored numbers are the light raised to the
// gamma; the primaries and the white make the matrix to XYZ), to check the reader
// against. Beside it, the colour chunks the tests' PNG writer does not write.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace browser_colours {

using Bytes = std::vector<std::uint8_t>;
using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;

struct Xy {
  double x;
  double y;
};

struct Chromaticities {
  Xy white;
  Xy red;
  Xy green;
  Xy blue;
};

inline constexpr Chromaticities kSrgb = {
    {0.3127, 0.3290}, {0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
// Wider than sRGB in red and green, with sRGB's white: no adaptation between the two.
inline constexpr Chromaticities kDisplayP3 = {
    {0.3127, 0.3290}, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}};

inline Vector Times(const Matrix& m, const Vector& v) {
  Vector out{};
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return out;
}

inline Matrix Times(const Matrix& a, const Matrix& b) {
  Matrix out{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  }
  return out;
}

inline Matrix Inverse(const Matrix& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  Matrix out{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // The cofactor of m[j][i], over the determinant.
      const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
      out[i][j] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det;
    }
  }
  return out;
}

inline Vector XyzOf(Xy c) { return {c.x / c.y, 1.0, (1 - c.x - c.y) / c.y}; }

// Linear RGB in these primaries to XYZ: each primary's XYZ, scaled so that the three at
// full make the white.
inline Matrix ToXyz(const Chromaticities& c) {
  const Vector r = XyzOf(c.red), g = XyzOf(c.green), b = XyzOf(c.blue);
  const Matrix primaries = {{{r[0], g[0], b[0]}, {r[1], g[1], b[1]}, {r[2], g[2], b[2]}}};
  const Vector scale = Times(Inverse(primaries), XyzOf(c.white));
  Matrix out{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out[i][j] = primaries[i][j] * scale[j];
  }
  return out;
}

// Light (0 to 1, clipped) to an sRGB number (0 to 255, unrounded).
inline double SrgbNumber(double light) {
  light = std::clamp(light, 0.0, 1.0);
  const double encoded =
      light <= 0.0031308 ? 12.92 * light : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
  return 255 * encoded;
}

inline double Light(std::uint8_t stored, double gamma) {
  return std::pow(stored / 255.0, 1 / gamma);
}

// The sRGB numbers of a grey stored with this gamma.
inline double ShownGrey(std::uint8_t stored, double gamma) {
  return SrgbNumber(Light(stored, gamma));
}

// The sRGB numbers of a colour stored with this gamma in these primaries (sRGB's white).
inline Vector ShownRgb(const std::array<std::uint8_t, 3>& stored, double gamma,
                       const Chromaticities& primaries) {
  const Matrix toSrgb = Times(Inverse(ToXyz(kSrgb)), ToXyz(primaries));
  const Vector storedLight = {Light(stored[0], gamma), Light(stored[1], gamma),
                              Light(stored[2], gamma)};
  const Vector light = Times(toSrgb, storedLight);
  return {SrgbNumber(light[0]), SrgbNumber(light[1]), SrgbNumber(light[2])};
}

// ---- chunks ----

inline void PutBigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The PNG with one more chunk right after its header chunk (the 8 bytes of the signature,
// then IHDR's 25), where the colour chunks go.
inline Bytes WithChunk(const Bytes& png, const char (&type)[5], const Bytes& data) {
  Bytes chunk;
  PutBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  const uLong crc = crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
  PutBigEndian(chunk, static_cast<std::uint32_t>(crc));
  Bytes out = png;
  out.insert(out.begin() + 33, chunk.begin(), chunk.end());
  return out;
}

// A cHRM chunk's data: white, red, green and blue, x then y, in hundred-thousandths.
inline Bytes ChrmData(const Chromaticities& c) {
  Bytes data;
  for (const Xy& point : {c.white, c.red, c.green, c.blue}) {
    PutBigEndian(data, static_cast<std::uint32_t>(std::lround(point.x * 100000)));
    PutBigEndian(data, static_cast<std::uint32_t>(std::lround(point.y * 100000)));
  }
  return data;
}

}  // namespace browser_colours
