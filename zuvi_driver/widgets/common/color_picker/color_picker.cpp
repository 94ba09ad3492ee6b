/*
 * Keeps one present colour and shows it in three places: the text field, the swatch and the
 * optional switch. Typing, the switch and the dialog all end in setCurrent, which stores the
 * colour, hands it to the swatch's listener and calls the owner back. The switch and the dialog
 * then have rebuildField rewrite the text, while typing leaves the text alone until the field is
 * left.
 */
#include "widgets/common/color_picker/color_picker.hpp"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "services/log/log.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/color_picker/color_picker_io.hpp"
#include "widgets/common/color_picker/color_text.hpp"
#include "widgets/common/outlined_field.hpp"
#include "widgets/common/text_input_filter.hpp"

ColorPicker::ColorPicker(const QString& label, const QColor& initial, bool showSwitch, OnChanged onChanged,
                         QWidget* parent)
    : QWidget(parent), current_(initial), onChanged_(std::move(onChanged)), swatchColor_(initial),
      field_(new QLineEdit) {
  field_->setObjectName(QStringLiteral("colorText"));
  installFilters(field_, {[](const QString& edited) -> std::optional<QString> { return filterColorText(edited); }});
  connect(field_, &QLineEdit::textEdited, this, &ColorPicker::onEdited);
  // Left with a short text ("12"), the field shows the colour it stands for.
  connect(field_, &QLineEdit::editingFinished, this, [this] {
    // Rewritten only when it differs: "12" was read as 120000 and now becomes "#120000", while a
    // complete text is left untouched.
    if (field_->text() != colorFieldText(current_)) rebuildField();
  });

  if (showSwitch) {
    switch_ = new QCheckBox(field_);
    switch_->setObjectName(QStringLiteral("colorSwitch"));
    switch_->setCursor(Qt::ArrowCursor);
    connect(switch_, &QCheckBox::toggled, this, [this](bool on) {
      // Red, green and blue survive at alpha 0, so switching off and on again brings back the same
      // colour.
      setCurrent(switchedColor(current_, on));
      rebuildField();
    });
  }
  swatch_ = ColorPickerPlatform::buildOsColorPicker(
      current_,
      [this](const QColor& picked) {
        // Live, the field holds what the dialog chose already.
        if (picked == current_) return;
        setCurrent(picked);
        rebuildField();
      },
      field_,
      [this](const QColor& moved) {
        // Tested at each call, so setLive works after construction too. A cancelled dialog sends
        // its starting colour through here, alpha included, which also puts the switch back.
        if (!live_ || moved == current_) return;
        setCurrent(moved);
        rebuildField();
      });
  swatch_->setCursor(Qt::PointingHandCursor);
  swatchListener_ = swatchColor_.listen(
      [this](const std::optional<QColor>& color) {
        if (color) ColorPickerPlatform::setSwatchColor(swatch_, *color);
      },
      /*invokeNow=*/false);
  // Installed after swatch_ is set, since a resize of the field runs placeAdornments, which uses
  // it.
  field_->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  outline_ = new OutlinedField(label, field_);
  layout->addWidget(outline_);
  setFocusProxy(field_);
  rebuildField();
}

// The listener captures this picker, so it has to end before the picker does.
ColorPicker::~ColorPicker() { swatchListener_->cancel(); }

void ColorPicker::onEdited(const QString& text) {
  const auto parsed = parseColorText(text);
  if (!parsed) {
    logDebug(QStringLiteral("Invalid colour text: ") + text);
    return;
  }
  // An edit that gives the colour held ("#FF500" for #FF5000) is none.
  if ((storedAs_ ? storedAs_(*parsed) : *parsed) == current_) return;
  // No rebuildField here: completing a half-typed "12" to six digits would get in the way of the
  // next key.
  setCurrent(*parsed);
  if (switch_) {
    // Typed colours are opaque, so the box goes on. Unblocked, its toggled signal would rewrite
    // the text during typing.
    const QSignalBlocker quiet(switch_);
    switch_->setChecked(true);
  }
}

// The conversion comes first, so that the swatch, the callback and later comparisons see the same
// stored colour.
void ColorPicker::setCurrent(const QColor& color) {
  current_ = storedAs_ ? storedAs_(color) : color;
  swatchColor_.set(current_);
  if (onChanged_) onChanged_(current_);
}

void ColorPicker::setLabel(const QString& label) { outline_->setLabel(label); }

void ColorPicker::rebuildField() {
  // setText emits no textEdited, so this doesn't come back through onEdited.
  field_->setText(colorFieldText(current_));
  if (switch_) {
    const QSignalBlocker quiet(switch_);
    switch_->setChecked(current_.alpha() != 0);
  }
}

bool ColorPicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::Resize) placeAdornments();
  return QWidget::eventFilter(watched, event);
}

void ColorPicker::placeAdornments() {
  // The box and the swatch sit inside the field's outline, around its text.
  const int middle = field_->height() / 2;
  // Grows by the switch, if there is one, to become the text's left margin.
  int left = ui::kSpaceS;
  if (switch_) {
    switch_->adjustSize();
    switch_->move(ui::kSpaceS, middle - switch_->height() / 2);
    left += switch_->width() + ui::kSpaceXs;
  }
  swatch_->move(field_->width() - swatch_->width() - ui::kSpaceXs, middle - swatch_->height() / 2);
  field_->setTextMargins(left, 0, swatch_->width() + ui::kSpaceXs, 0);
}
