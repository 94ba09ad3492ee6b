/*
 * Paints a rounded box and its shadow inside the widget's own area and reserves that room as
 * content margins, so that a layout set on the box, as SwitchRow does, lies within the outline.
 */
#include "pages/settings/settings_box.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/switch_button.hpp"

namespace {
// Room around the box for its shadow.
constexpr int kShadow = 3;
}  // namespace

SettingsBox::SettingsBox(QWidget* parent) : QFrame(parent) {
  // Left 3, top 2, right 3, bottom 4: the same insets paintEvent gives the box, so the two must
  // change together.
  setContentsMargins(kShadow, kShadow - 1, kShadow, kShadow + 1);
}

void SettingsBox::paintEvent(QPaintEvent*) {
  const auto& colors = Themes::active().colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(kShadow, kShadow - 1, -kShadow, -kShadow - 1);
  // A soft shadow: a few widening, fading outlines below the box.
  for (int i = kShadow; i >= 1; --i) {
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(colors.shadow, 0.05));
    // Widest first: at i = 3 the shape reaches the widget's edges exactly, and each smaller one
    // darkens what lies nearer the box.
    p.drawRoundedRect(box.adjusted(-i, -i + 1, i, i + 1), ui::kRadiusM + i, ui::kRadiusM + i);
  }
  p.setPen(QPen(colors.outlineVariant, 1));
  p.setBrush(palette().color(QPalette::Window));
  // Half a pixel inwards keeps the 1 px outline within the box.
  p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), ui::kRadiusM, ui::kRadiusM);
}

SwitchRow::SwitchRow(const QString& label, QWidget* parent) : SettingsBox(parent), switch_(new SwitchButton) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(ui::kSpaceM, ui::kSpaceS, ui::kSpaceM, ui::kSpaceS);
  auto* text = new QLabel(label);
  text->setTextFormat(Qt::PlainText);
  row->addWidget(text, 1);
  row->addWidget(switch_);
}
