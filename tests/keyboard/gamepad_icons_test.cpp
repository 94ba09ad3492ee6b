// The pictures of the Xbox inputs: every asset the icon table names is a
// shipped picture, drawn in the colour and at the size and pixel ratio asked
// for, and a key draws it in its label's colour in either theme.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <set>
#include <string>

#include "keyboard/keyboard_test_support.hpp"
#include "keys/keys_test_support.hpp"
#include "themes/color_scheme.hpp"
#include "widgets/keyboard/key_marks.hpp"
#include "widgets/keyboard/key_painter.hpp"
#include "widgets/keyboard/keyboard_key_style.hpp"
#include "widgets/keyboard/keyboard_utility.hpp"
#include "widgets/keyboard/tinted_icon.hpp"

namespace {

using GamepadIcons = KeysTest;

// The pixels `image` covers at all, and whether each of them is `color`
// (alpha aside).
struct Coverage {
  int covered = 0;
  int otherColour = 0;
};

Coverage coverageOf(const QImage& image, const QColor& color) {
  Coverage c;
  const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x) {
      const QColor pixel = plain.pixelColor(x, y);
      if (pixel.alpha() == 0) continue;
      ++c.covered;
      // Unpremultiplied, a faint edge pixel is off by up to half a step of
      // its alpha.
      const int tolerance = 1 + 255 / pixel.alpha();
      if (std::abs(pixel.red() - color.red()) > tolerance || std::abs(pixel.green() - color.green()) > tolerance ||
          std::abs(pixel.blue() - color.blue()) > tolerance)
        ++c.otherColour;
    }
  return c;
}

TEST_F(GamepadIcons, EveryAssetOfTheIconTableIsAShippedPictureOfItsOwn) {
  std::set<QString> assets;
  std::set<QByteArray> pictures;
  for (const KeyLayout& row : KeyLayout::gamepadCfgPaletteKeys(false)) {
    const std::optional<QString> asset = KeyLayout::xboxIconAssetForLabel(row.label);
    if (!asset) continue;
    assets.insert(*asset);
    const auto icon = KeyboardUtility::xboxInputIcon(row.label);
    ASSERT_TRUE(icon) << asset->toStdString() << " is not shipped";
    const QImage image = icon->image(24, 1, Qt::black);
    const Coverage c = coverageOf(image, Qt::black);
    EXPECT_GT(c.covered, 24 * 3) << asset->toStdString() << " draws next to nothing";
    EXPECT_LT(c.covered, 24 * 24) << asset->toStdString() << " fills its whole square";
    pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
  }
  EXPECT_EQ(assets.size(), 24u);
  EXPECT_EQ(std::size_t(pictures.size()), assets.size()) << "two inputs draw the same picture";
  EXPECT_FALSE(TintedIcon::load(QStringLiteral(":/assets/icons/missing.svg")));
}

TEST_F(GamepadIcons, AnIconIsDrawnInTheColourAndAtTheSizeAndPixelRatioAsked) {
  const auto icon = KeyboardUtility::xboxInputIcon(QStringLiteral("Menu"));
  ASSERT_TRUE(icon);
  struct Case {
    double side;
    double ratio;
    QColor color;
  };
  // Each case differs from the one before in one thing: the image drawn
  // last must not come back for it.
  const Case cases[] = {
      {16, 1, Qt::white},          {16, 1, QColor(0x1D, 0x1B, 0x20)}, {16, 2, QColor(0x1D, 0x1B, 0x20)},
      {28, 2, QColor(0x1D, 0x1B, 0x20)}, {28, 1.5, QColor(0xE0, 0x40, 0x20)}, {0.2, 1, Qt::white},
  };
  for (const Case& c : cases) {
    const QImage image = icon->image(c.side, c.ratio, c.color);
    const int pixels = int(std::lround(c.side * c.ratio));
    if (pixels == 0) {
      EXPECT_TRUE(image.isNull()) << c.side;
      continue;
    }
    EXPECT_EQ(image.size(), QSize(pixels, pixels)) << c.side << " at " << c.ratio;
    EXPECT_EQ(image.devicePixelRatio(), c.ratio);
    const Coverage coverage = coverageOf(image, c.color);
    EXPECT_GT(coverage.covered, 0) << c.side << " at " << c.ratio;
    EXPECT_EQ(coverage.otherColour, 0) << c.side << " at " << c.ratio << " in " << c.color.name().toStdString();
  }
}

// A key with the icon of "A" (a filled disc) and the same key with a label
// are painted; the disc's solid part takes the label's colour: white on the
// key's own fill, the dark on-colour on a pressed key's light fill, in the
// light theme and the dark one, at 1x and 2x.
TEST_F(GamepadIcons, AKeysIconTakesItsLabelsColourInEitherTheme) {
  const auto icon = KeyboardUtility::xboxInputIcon(QStringLiteral("A"));
  ASSERT_TRUE(icon);
  constexpr double kSide = 56;
  const auto paint = [&](const KeyLayout& key, const ColorScheme& colors, bool pressed, double ratio) {
    QImage image(QSize(int(kSide * ratio), int(kSide * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    KeyLabelCache labels;
    KeyPaintState state;
    state.deviceFeedback = pressed;
    paintKey(painter, key, QRectF(0, 0, kSide, kSide), kSide / 18, KeyboardKeyStyle::fromTheme(colors), state, colors,
             labels, &key);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
  };
  std::set<QRgb> iconColours;
  for (const bool dark : {false, true})
    for (const bool pressed : {false, true}) {
      const ColorScheme colors = ColorScheme::fromSeed(QColor(0x21, 0x96, 0xF3), dark);
      KeyLayout labelled = keyboard_test::key(0, 9, 9);
      labelled.pressed = pressed;
      labelled.label = QStringLiteral("I");
      KeyLayout withIcon = labelled;
      withIcon.label.clear();
      withIcon.overlays = {std::make_shared<const KeyIconOverlay>(icon)};
      // The label drawn large enough that its stem covers whole pixels: the
      // fill at the key's centre line, left of the label; the label's colour
      // is the one of its pixels farthest from the fill.
      const QImage text = paint(labelled, colors, pressed, 4);
      const int middle = text.height() / 2;
      const QColor fill = text.pixelColor(text.width() / 6, middle);
      const auto distance = [&](const QColor& c) {
        return std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue());
      };
      QColor label = fill;
      for (int x = 0; x < text.width(); ++x)
        if (distance(text.pixelColor(x, middle)) > distance(label)) label = text.pixelColor(x, middle);
      const std::string where = std::string(dark ? "dark" : "light") + (pressed ? " pressed" : "");
      EXPECT_NE(label, fill) << where;
      for (const double ratio : {1.0, 2.0}) {
        const QImage drawn = paint(withIcon, colors, pressed, ratio);
        // The disc just below its top edge, clear of the letter.
        const QColor disc = drawn.pixelColor(drawn.width() / 2, int(drawn.height() * 0.32));
        EXPECT_EQ(disc.rgb(), label.rgb()) << where << " at " << ratio;
        iconColours.insert(disc.rgb());
      }
    }
  EXPECT_GE(iconColours.size(), 2u) << "the icon takes one fixed colour";
}

}  // namespace
