// A PNG whose gAMA chunk names its colours is the same picture to the worker at its own
// size and redrawn to a smaller size, and it is the picture a browser shows.
#include <gtest/gtest.h>

#include <string>

#include "tests/imaging/browser_colours.h"
#include "tests/imaging/picture_writers.h"
#include "tests/worker/worker_harness.h"

namespace {

using namespace worker_harness;
namespace bc = browser_colours;
namespace fx = picture_writers;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr double kGamma = 0.8;

using WorkerPngColour = WorkerTest;

// The mean of every sample, 0 for black to 1 for white.
double MeanBrightness(const fx::Bytes& rgb) {
  double sum = 0;
  for (const std::uint8_t sample : rgb) sum += sample;
  return sum / (255.0 * static_cast<double>(rgb.size()));
}

TEST_F(WorkerPngColour, AGammaPngIsTheSamePictureAtItsOwnSizeAndResized) {
  const fx::Bytes stored = fx::MakePixels(kWidth, kHeight, 3);
  const std::string source = in_ + "picture.png";
  WriteBytes(source, fx::EncodePng(stored, kWidth, kHeight, 3, 8, kGamma));

  // Resized to one pixel narrower than the picture, or at its own size.
  const fx::Decoded own = ConvertInto(source, out_ + "own/", false, kWidth - 1);
  const fx::Decoded resized = ConvertInto(source, out_ + "resized/", true, kWidth - 1);
  ASSERT_EQ(own.width, kWidth);
  ASSERT_EQ(resized.width, kWidth - 1);

  double shown = 0;
  for (std::size_t i = 0; i < stored.size(); i += 3) {
    for (const double sample :
         bc::ShownRgb({stored[i], stored[i + 1], stored[i + 2]}, kGamma, bc::kSrgb)) {
      shown += sample;
    }
  }
  shown /= 255.0 * static_cast<double>(stored.size());
  EXPECT_NEAR(MeanBrightness(own.rgb), shown, 0.01);
  EXPECT_NEAR(MeanBrightness(resized.rgb), shown, 0.01);
  EXPECT_NEAR(MeanBrightness(own.rgb), MeanBrightness(resized.rgb), 0.01);
}

}  // namespace
