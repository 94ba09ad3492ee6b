#pragma once
// The overlays the keyboard labels put on drawn keys: the kind of advanced
// key a key carries, the mark of an analog key that is not calibrated, and
// the icon of the gamepad input bound to a key.
#include <QString>
#include <memory>

#include "widgets/keyboard/key_overlay.hpp"
#include "widgets/keyboard/tinted_icon.hpp"

// The kind label ("DKS", "MT", "SOCD", "TK") in the key's top right corner.
class AdvKeyOverlay : public KeyOverlay {
 public:
  explicit AdvKeyOverlay(QString label) : label_(std::move(label)) {}
  const QString& label() const { return label_; }
  void paint(QPainter& painter, const KeyOverlayContext& context) const override;
  QMarginsF labelMargins(const KeyOverlayContext& context) const override;

 private:
  QString label_;
};

// `text` (the "Uncalibrated" text) in the error colour in the key's bottom
// left corner, on a plate of the error container colour.
class AnalogkeyNotCalibratedOverlay : public KeyOverlay {
 public:
  explicit AnalogkeyNotCalibratedOverlay(QString text) : text_(std::move(text)) {}
  const QString& text() const { return text_; }
  void paint(QPainter& painter, const KeyOverlayContext& context) const override;
  QMarginsF labelMargins(const KeyOverlayContext& context) const override;

 private:
  QString text_;
};

// An icon centred on the key in the key's text colour, sized to the key
// (at most a label's few letters wide), on whole device pixels.
class KeyIconOverlay : public KeyOverlay {
 public:
  explicit KeyIconOverlay(std::shared_ptr<const TintedIcon> icon) : icon_(std::move(icon)) {}
  const std::shared_ptr<const TintedIcon>& icon() const { return icon_; }
  void paint(QPainter& painter, const KeyOverlayContext& context) const override;

 private:
  std::shared_ptr<const TintedIcon> icon_;
};
