/*
 * Joins function boxes and a delay field on the left with a key palette on the right, all editing
 * one shared record. A row reaches a box either through the box's own callback, which knows its
 * index, or through the palette's tap, where the subclass's picked() chooses the box. Both boxes
 * and palette are built on the same dragging_ state.
 */
#include "pages/advanced_key/delay_key_editor.hpp"

#include <QHBoxLayout>

#include "l10n/l10n_wrap.hpp"
#include "pages/advanced_key/editor_functions.hpp"
#include "pages/advanced_key/key_drag_target.hpp"
#include "pages/advanced_key/key_options_with_button.hpp"
#include "pages/advanced_key/kinds.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/common/widget_container.hpp"

namespace {

constexpr int kDelayPanelWidth = 300;
constexpr int kDelayPanelHeight = 410;
constexpr QSize kDelayBox(56, 56);
constexpr QPoint kDelayFieldAt(20, 250);
constexpr QSize kDelayField(250, 56);
constexpr int kDelayMax = 255;

}  // namespace

// The info argument is moved into info_, so the body must use the member.
DelayKeyEditor::DelayKeyEditor(DeviceConfiguration& config, std::shared_ptr<AdvancedKeyInfo> info,
                               advanced_key::Kind kind, const std::vector<QPoint>& boxPlaces, Delay delay,
                               OnResult onResult, QWidget* parent)
    : QWidget(parent), info_(std::move(info)) {
  const AppL10n l10n = AppL10n::of();

  auto* panel = new WidgetContainer({}, kDelayPanelWidth, kDelayPanelHeight);
  panel->setObjectName(QStringLiteral("editorPanel"));
  WidgetContainer::buildHeader(panel, QPoint(32, 17),
                               advanced_key::shortLabel(kind) + QStringLiteral(": ") + advanced_key::title(kind, l10n),
                               advanced_key::intro(kind, l10n));
  for (std::size_t i = 0; i < boxPlaces.size(); ++i) {
    auto* box = new KeyDragTarget(dragging_, std::nullopt,
                                  [this, i](const std::optional<KeyLayout>& row) { write(i, row); }, kDelayBox);
    box->setObjectName(QStringLiteral("functionBox%1").arg(i));
    panel->place(box, boxPlaces[i]);
    // Kept in the order of boxPlaces: index i names the same function in write(), isEmpty() and
    // refresh().
    boxes_.push_back(box);
  }
  // The value is read once to fill the field; later edits go out through the setter, and refresh()
  // doesn't touch the field.
  delay_ = new NumberOptions(delay.value, l10n.tap_delay() + QStringLiteral(" (10ms):"),
                             [set = std::move(delay.set)](std::int64_t value) { set(int(value)); }, {0, kDelayMax});
  delay_->setObjectName(QStringLiteral("delayField"));
  delay_->setFixedSize(kDelayField);
  panel->place(delay_, kDelayFieldAt);

  auto* palette = new KeyOptionsWithButton(
      config, dragging_,
      {.onDone = [this, onResult] { onResult(info_); },
       .onDelete = [onResult] { onResult(nullptr); },
       .onKeyPicked = [this](const KeyLayout& row) { picked(row); }});
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(ui::kSpaceM);
  row->addWidget(panel, 0, Qt::AlignTop);
  row->addWidget(palette, 1, Qt::AlignTop);
  refresh();
}

// Stores first, then redraws every box from the binding, so the boxes show what was stored rather
// than what was dropped.
void DelayKeyEditor::write(std::size_t box, const std::optional<KeyLayout>& row) {
  advanced_key::writeFunction(info_->binding, box, row);
  refresh();
}

bool DelayKeyEditor::isEmpty(std::size_t box) const { return advanced_key::isEmptyFunction(info_->binding, box); }

void DelayKeyEditor::refresh() {
  for (std::size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->setBound(advanced_key::functionRow(info_->binding, i));
}
