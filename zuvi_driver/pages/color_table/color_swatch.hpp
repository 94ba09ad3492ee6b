#pragma once
// One colour of a table: an 80 × 110 rounded box in the colour, its label in
// a half-transparent box near the bottom (centred for HEX, at the left for
// the three-line formats). A primary click asks for the picker, a secondary
// click for the Copy/Paste menu at the pointer.
#include <QWidget>
#include <functional>

#include "logic/lighting/color_text.hpp"

class ColorSwatch : public QWidget {
 public:
  ColorSwatch(lighting::RgbColor color, lighting::ColorFormat format, QWidget* parent = nullptr);

  std::function<void()> onTap;
  std::function<void(QPoint globalPos)> onMenu;

  lighting::RgbColor color() const { return color_; }
  void setColor(lighting::RgbColor color);
  void setFormat(lighting::ColorFormat format);
  QString label() const { return lighting::colorLabel(color_, format_); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  lighting::RgbColor color_;
  lighting::ColorFormat format_;
};
