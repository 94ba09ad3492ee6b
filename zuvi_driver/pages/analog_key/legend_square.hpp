#pragma once
// A small square in one of the trigger record's colours (a key state or the
// RT-match band). It reads the colour from the active scheme each time it
// paints, so a theme change while the page is open recolours it.
#include <QColor>
#include <QWidget>
#include <functional>

#include "themes/color_scheme.hpp"

class LegendSquare : public QWidget {
 public:
  LegendSquare(int side, std::function<QColor(const ColorScheme&)> colorOf, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<QColor(const ColorScheme&)> colorOf_;
};
