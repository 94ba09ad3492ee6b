#pragma once
// How far apart two colours look, for the theme tests.
#include <QColor>
#include <algorithm>
#include <cmath>

namespace page_test {

// WCAG contrast ratio of two opaque colours: 1 for equal ones, 21 for black
// on white; text wants 4.5, the parts of a control 3.
inline double contrast(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace page_test
