/*
 * Lays the palette and the keyboard out in one box layout and turns its direction when the width
 * crosses a limit, so neither widget is rebuilt on a resize.
 */
#include "pages/gamepad/binding_editor.hpp"

#include <QBoxLayout>
#include <QResizeEvent>
#include <algorithm>

#include "pages/gamepad/gamepad_palette.hpp"
#include "widgets/keyboard/keyboard.hpp"

namespace {
constexpr int kGap = 12;
}  // namespace

BindingEditor::BindingEditor(GamepadPalette* palette, Keyboard* keyboard, QWidget* parent)
    : QWidget(parent), palette_(palette), keyboard_(keyboard), layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
  setObjectName(QStringLiteral("gamepadBindingEditor"));
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(kGap);
  layout_->addWidget(palette_, 0, Qt::AlignTop);
  // The keys fill the width up to this height, at the top of the room.
  layout_->addWidget(keyboard_, 1, Qt::AlignTop);
  keyboard_->setMaximumHeight(std::max(kKeyboardHeight, keyboard_->sizeHint().height()));
  arrange(true);
}

void BindingEditor::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // With a keyboard hint of 900 the limit is 260 + 12 + 900 = 1172 pixels. The layout is touched
  // only when the answer changes.
  const bool sideBySide = event->size().width() >= kPaletteWidth + kGap + keyboard_->sizeHint().width();
  if (sideBySide != sideBySide_) arrange(sideBySide);
}

void BindingEditor::arrange(bool sideBySide) {
  sideBySide_ = sideBySide;
  // Stacked, the keyboard (added last) comes first.
  layout_->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::BottomToTop);
  if (sideBySide) {
    palette_->setFixedWidth(kPaletteWidth);
  } else {
    // Undoes setFixedWidth, which set both limits; otherwise the stacked palette would stay 260
    // wide.
    palette_->setMinimumWidth(0);
    palette_->setMaximumWidth(QWIDGETSIZE_MAX);
  }
}
