/*
 * Provides the swatch button and the dialog it opens around an HsvPicker. The colour held in the
 * swatch is both what it paints and what the next dialog starts from, so setSwatchColor has to
 * follow each change of the field. Answers leave through callbacks: `live` during the drag and on
 * cancelling, `picked` after OK.
 */
#include "widgets/common/color_picker/color_picker_io.hpp"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "l10n/l10n_wrap.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/color_picker/hsv_picker.hpp"
#include "widgets/common/dialog_support.hpp"

namespace {

constexpr int kSwatchSide = 10;
constexpr int kSwatchButton = 28;

// The button is larger than the square it paints; the rest is room for clicks and for the round
// highlight, which is stronger for focus than for hover.
class Swatch final : public QAbstractButton {
 public:
  explicit Swatch(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(kSwatchButton, kSwatchButton);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }

  QColor color;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& colors = Themes::active().colors;
    if (underMouse() || hasFocus()) {
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(colors.onSurfaceVariant, hasFocus() ? 0.12 : 0.08));
      p.drawEllipse(rect());
    }
    // A colour switched off has alpha 0 and would leave the square empty; painted opaque, it still
    // shows which colour is kept.
    QColor opaque = color;
    opaque.setAlpha(255);
    p.setPen(QPen(colors.outline, 1));
    p.setBrush(opaque);
    // Centred: (28 - 10) / 2 puts the square 9 pixels from each edge.
    const QRectF square((width() - kSwatchSide) / 2.0, (height() - kSwatchSide) / 2.0, kSwatchSide, kSwatchSide);
    p.drawRect(square);
  }
};

}  // namespace

QAbstractButton* ColorPickerPlatform::buildOsColorPicker(const QColor& color, Picked picked, QWidget* parent,
                                                         Picked live) {
  auto* swatch = new Swatch(parent);
  swatch->setObjectName(QStringLiteral("colorSwatch"));
  swatch->color = color;
  // The callbacks are copied into each dialog, not moved, because the swatch can be clicked again.
  // The starting colour is read at the click.
  QObject::connect(swatch, &QAbstractButton::clicked, swatch, [swatch, picked = std::move(picked), live = std::move(live)] {
    QDialog* dialog = colorPickerDialog(swatch, AppL10n::of().color(), swatch->color, picked, live);
    QObject::connect(dialog, &QDialog::finished, swatch, [swatch] { swatch->setFocus(Qt::OtherFocusReason); });
  });
  return swatch;
}

void ColorPickerPlatform::setSwatchColor(QAbstractButton* button, const QColor& color) {
  // A null pointer or a button of another class fails the cast and is left alone.
  if (auto* swatch = dynamic_cast<Swatch*>(button)) {
    swatch->color = color;
    swatch->update();
  }
}

QDialog* ColorPickerPlatform::colorPickerDialog(QWidget* parent, const QString& title, const QColor& color,
                                                Picked picked, Picked live) {
  auto* dialog = new QDialog;
  prepareDialog(dialog, parent);
  dialog->setObjectName(QStringLiteral("colorPickerDialog"));
  dialog->setWindowTitle(title);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(ui::kSpaceL, ui::kSpaceL, ui::kSpaceL, ui::kSpaceL);
  layout->setSpacing(ui::kSpaceM);
  auto* heading = new QLabel(title);
  heading->setTextFormat(Qt::PlainText);
  QFont font = heading->font();
  font.setPixelSize(ui::kTypeHeadline);
  heading->setFont(font);
  layout->addWidget(heading);
  auto* control = new HsvPicker(color);
  control->setObjectName(QStringLiteral("hsvPicker"));
  layout->addWidget(control, 1);
  // The starting colour stays the answer until the control is touched.
  auto remembered = std::make_shared<QColor>(color);
  // `remembered` is shared with the OK handler below, which reads the last colour from it. `live`
  // is tested because calling an empty std::function throws.
  control->onChanged = [remembered, live](const QColor& changed) {
    *remembered = changed;
    if (live) live(changed);
  };

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = makeButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("ok"));
  auto* cancel = makeButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("cancel"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // The starting colour confirmed as it stands is no edit.
  QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, remembered, color, picked = std::move(picked)] {
    // Closed first, so that `picked` runs with the dialog already out of the way.
    dialog->accept();
    if (picked && *remembered != color) picked(*remembered);
  });
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // Escape ends in the same rejected signal as Cancel, so the starting colour is restored either
  // way.
  if (live) QObject::connect(dialog, &QDialog::rejected, dialog, [live, color] { live(color); });
  dialog->resize(380, dialog->sizeHint().height());
  // Returns at once; the answer comes later through the callbacks.
  dialog->open();
  return dialog;
}
