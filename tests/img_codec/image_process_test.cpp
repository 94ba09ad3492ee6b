// The editor's picture geometry: first placement, drawing into a frame and
// the final cut to the LCD.
#include <gtest/gtest.h>

#include <cmath>

#include "codec_test_util.hpp"
#include "logic/img_codec/image_process.hpp"

using namespace codec_test;

namespace {

TEST(ImageProcess, DefaultRectCoversTheScreenCentred) {
  struct Case {
    QSizeF picture, screen;
    QRectF rect;
  };
  const Case cases[] = {
      {{200, 100}, {100, 100}, {-50, 0, 200, 100}},   // wider: spills left and right
      {{100, 200}, {100, 100}, {0, -50, 100, 200}},   // taller: spills above and below
      {{320, 170}, {320, 170}, {0, 0, 320, 170}},     // same aspect
      {{40, 40}, {240, 120}, {0, -60, 240, 240}},
      {{300, 100}, {160, 80}, {-40, 0, 240, 80}},
  };
  for (const auto& c : cases) {
    const QRectF r = ImageProcess::getDefaultRect(c.picture, c.screen);
    EXPECT_NEAR(r.left(), c.rect.left(), 1e-9);
    EXPECT_NEAR(r.top(), c.rect.top(), 1e-9);
    EXPECT_NEAR(r.width(), c.rect.width(), 1e-9);
    EXPECT_NEAR(r.height(), c.rect.height(), 1e-9);
  }
}

TEST(ImageProcess, ScaleToFitStretchesIntoTheRectAndMirrors) {
  const QRectF wide(10, 20, 300, 50);
  const QRectF small(-4, 6, 24, 8);  // smaller than the picture: it shrinks to fit
  const QSizeF picture(60, 40);
  struct Case {
    QRectF rect;
    bool flipX, flipY;
    QPointF topLeftGoesTo, bottomRightGoesTo;
  };
  const Case cases[] = {
      {wide, false, false, wide.topLeft(), wide.bottomRight()},
      {wide, true, false, wide.topRight(), wide.bottomLeft()},
      {wide, false, true, wide.bottomLeft(), wide.topRight()},
      {wide, true, true, wide.bottomRight(), wide.topLeft()},
      {small, false, false, small.topLeft(), small.bottomRight()},
      {small, true, false, small.topRight(), small.bottomLeft()},
  };
  for (const auto& c : cases) {
    const QTransform t = ImageProcess::scaleToFit(c.rect, picture, c.flipX, c.flipY);
    EXPECT_EQ(t.map(QPointF(0, 0)), c.topLeftGoesTo);
    EXPECT_EQ(t.map(QPointF(60, 40)), c.bottomRightGoesTo);
    EXPECT_EQ(t.map(QPointF(30, 20)), c.rect.center());
  }
}

Picture quarters() {
  // Four 4x4 quarters: red, green / blue, white.
  return animation({{frameOf(8, 8,
                             [](int x, int y) {
                               return quint16(y < 4 ? (x < 4 ? 0xF800 : 0x07E0) : (x < 4 ? 0x001F : 0xFFFF));
                             }),
                     70},
                    {frameOf(8, 8, [](int, int) { return quint16(0x0841); }), 90}});
}

TEST(ImageProcess, ClipCutsToTheTargetOverTheBackground) {
  // Source at (12, 10), target at (10, 10) of 8x8: the picture lands two
  // pixels in, its right part falls off, the left columns stay background.
  const Picture out =
      ImageProcess::clipImage(quarters(), QRectF(12, 10, 8, 8), QRectF(10, 10, 8.9, 8.2), QColor(0, 0, 0, 10), false,
                              false, 0);
  EXPECT_EQ(out.size, QSize(8, 8));
  ASSERT_EQ(out.frames.size(), 2);
  EXPECT_EQ(out.frames[0].durationMs, 70);
  EXPECT_EQ(out.frames[1].durationMs, 90);
  const QImage& f = out.frames[0].image;
  EXPECT_EQ(f.pixel(0, 0), qRgb(0, 0, 0));      // opaque background
  EXPECT_EQ(f.pixel(1, 7), qRgb(0, 0, 0));
  EXPECT_EQ(f.pixel(3, 1), qRgb(248, 0, 0));    // red quarter
  EXPECT_EQ(f.pixel(7, 1), qRgb(0, 252, 0));    // green quarter, cut at 6
  EXPECT_EQ(f.pixel(3, 6), qRgb(0, 0, 248));
  EXPECT_EQ(f.pixel(7, 6), qRgb(248, 252, 248));
}

TEST(ImageProcess, ClipFlipsAndScales) {
  // Flipped both ways and scaled to 16x16 over a 16x16 target.
  const Picture out = ImageProcess::clipImage(quarters(), QRectF(0, 0, 16, 16), QRectF(0, 0, 16, 16), Qt::black,
                                              true, true, 0);
  const QImage& f = out.frames[0].image;
  EXPECT_EQ(f.size(), QSize(16, 16));
  EXPECT_EQ(f.pixel(2, 2), qRgb(248, 252, 248));  // white now top left
  EXPECT_EQ(f.pixel(13, 2), qRgb(0, 0, 248));
  EXPECT_EQ(f.pixel(2, 13), qRgb(0, 252, 0));
  EXPECT_EQ(f.pixel(13, 13), qRgb(248, 0, 0));
}

TEST(ImageProcess, ClipRotatesAboutTheSourceCentre) {
  // A quarter turn: the red top-left quarter goes to the top right.
  const Picture out = ImageProcess::clipImage(quarters(), QRectF(0, 0, 40, 40), QRectF(0, 0, 40, 40), Qt::black,
                                              false, false, M_PI / 2);
  const QImage& f = out.frames[0].image;
  EXPECT_EQ(f.size(), QSize(40, 40));
  EXPECT_EQ(f.pixel(30, 10), qRgb(248, 0, 0));
  EXPECT_EQ(f.pixel(10, 10), qRgb(0, 0, 248));
  EXPECT_EQ(f.pixel(10, 30), qRgb(248, 252, 248));
  EXPECT_EQ(f.pixel(30, 30), qRgb(0, 252, 0));
}

TEST(ImageProcess, ClipOutsideTheTargetIsPlainBackground) {
  const Picture out = ImageProcess::clipImage(quarters(), QRectF(100, 100, 8, 8), QRectF(0, 0, 4, 3),
                                              QColor(1, 2, 3), false, false, 0);
  for (const auto& frame : out.frames)
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(frame.image.pixel(x, y), qRgb(1, 2, 3));
}

}  // namespace
