#pragma once
// A one-colour picture from an SVG file, drawn in the colour asked for: only
// the file's shapes count, not its colours, so one file serves every theme
// and every key fill. It is drawn afresh for each size and pixel ratio, so it
// stays sharp at both.
#include <QColor>
#include <QImage>
#include <QString>
#include <memory>

class QSvgRenderer;

class TintedIcon {
 public:
  // The picture in `path` (a file or a resource); null when there is none
  // or it is no SVG.
  static std::shared_ptr<const TintedIcon> load(const QString& path);

  explicit TintedIcon(std::unique_ptr<QSvgRenderer> svg);
  ~TintedIcon();
  TintedIcon(const TintedIcon&) = delete;
  TintedIcon& operator=(const TintedIcon&) = delete;

  // The picture fitted into a square of `side` device-independent pixels at
  // `pixelRatio`, every pixel it covers in `color`. An image of no pixels
  // for a side that rounds to none.
  QImage image(double side, double pixelRatio, const QColor& color) const;

 private:
  std::unique_ptr<QSvgRenderer> svg_;
  // The image last drawn: a key repaints at one size and colour.
  mutable QImage last_;
  mutable QColor lastColor_;
};
