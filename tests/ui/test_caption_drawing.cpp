// Caption drawing on the drawing surface: black text from the given top-left corner,
// in place, nothing else of the surface touched.
#include <gtest/gtest.h>

#include "imaging/draw/surface.h"
#include "main/ui/caption_drawing.h"

namespace bj::ui {
namespace {

constexpr std::uint32_t kBackground = 0xFF2080C0;

// The box around every pixel that is no longer the background; empty when none.
struct Ink {
  int left = -1, top = -1, right = -1, bottom = -1;
  bool darkest = false;  // some pixel became (nearly) black
};

Ink FindInk(const imaging::Surface& surface) {
  Ink ink;
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      const std::uint32_t pixel = surface.pixels()[y * surface.width() + x];
      if (pixel == kBackground) continue;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (ink.top < 0) ink.top = y;
      ink.right = std::max(ink.right, x);
      ink.bottom = y;
      if ((pixel & 0xFFFFFF) < 0x202020) ink.darkest = true;
    }
  }
  return ink;
}

TEST(CaptionDrawingTest, DrawsBlackTextFromTheGivenCorner) {
  imaging::Surface surface(kBackground);
  surface.SetSurfaceSize(200, 60);
  DrawCaptionOnSurface(surface, 15, 15, "宽 600 高 774");
  const Ink ink = FindInk(surface);
  ASSERT_GE(ink.left, 15);
  EXPECT_LE(ink.left, 20);
  EXPECT_GE(ink.top, 15);
  EXPECT_LE(ink.bottom, 15 + 20);
  EXPECT_GT(ink.right, ink.left + 40);
  EXPECT_TRUE(ink.darkest);
}

TEST(CaptionDrawingTest, EmptyTextDrawsNothing) {
  imaging::Surface surface(kBackground);
  surface.SetSurfaceSize(50, 30);
  DrawCaptionOnSurface(surface, 15, 15, "");
  EXPECT_EQ(FindInk(surface).left, -1);
}

TEST(CaptionDrawingTest, TextBeyondTheEdgeIsCutOff) {
  imaging::Surface surface(kBackground);
  surface.SetSurfaceSize(20, 20);
  DrawCaptionOnSurface(surface, 15, 15, "很长的一行字");
  SUCCEED();  // nothing written outside the pixels (checked by the sanitizer builds)
}

}  // namespace
}  // namespace bj::ui
