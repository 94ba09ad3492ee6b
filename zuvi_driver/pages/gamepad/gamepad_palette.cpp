/*
 * Builds one draggable key per input of the chosen table and lays them out in a flow inside a
 * painted frame. Each key has two rows: the one it shows, which may be changed to an icon, and the
 * untouched table row its drag carries.
 */
#include "pages/gamepad/gamepad_palette.hpp"

#include <QPainter>

#include "logic/keys/key_layout.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/flow_layout.hpp"
#include "widgets/keyboard/key_marks.hpp"
#include "widgets/keyboard/keyboard_utility.hpp"
#include "widgets/keyboard/palette_key.hpp"

namespace {

constexpr int kKeySpacing = 6;

// How the palette shows `input`: an Xbox input with an icon shows the icon
// instead of its name, which becomes its tool tip.
KeyLayout shownAs(const KeyLayout& input, bool classic) {
  if (classic) return input;
  const auto icon = KeyboardUtility::xboxInputIcon(input.label);
  if (!icon) return input;
  KeyLayout shown = input;
  // The name is saved before the label is cleared; a tool tip the row already has wins.
  shown.tooltip = input.tooltip.value_or(input.label);
  shown.label.clear();
  shown.overlays = {std::make_shared<const KeyIconOverlay>(icon)};
  return shown;
}

}  // namespace

GamepadPalette::GamepadPalette(bool classic, QWidget* parent) : QWidget(parent), classic_(classic) {
  setObjectName(QStringLiteral("gamepadPalette"));
  auto* flow = new FlowLayout(kKeySpacing, this);
  flow->setContentsMargins(ui::kSpaceS, ui::kSpaceS, ui::kSpaceS, ui::kSpaceS);
  for (const KeyLayout& input : KeyLayout::gamepadCfgPaletteKeys(classic)) {
    // A click does nothing. The drag callback copies the input, since it runs after the loop's
    // reference is gone.
    auto* key = new PaletteKey(
        shownAs(input, classic), [] {},
        [input](KeyboardKey* key, QPoint grabbedAt) { dragKeyRow(key, input, grabbedAt); });
    key->setObjectName(QStringLiteral("gamepadInput%1").arg(input.value));
    flow->addWidget(key);
  }
}

void GamepadPalette::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Themes::active().colors.outlineVariant, 1));
  p.setBrush(Qt::NoBrush);
  // Half a pixel inwards keeps the 1 wide line within the widget, where its outer half would
  // otherwise be clipped.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ui::kRadiusM, ui::kRadiusM);
}
