#include "pages/advanced_key/delay_key_editor.hpp"

#include <QHBoxLayout>

#include "l10n/l10n_wrap.hpp"
#include "logic/advanced_keys/mod_tap.hpp"
#include "logic/advanced_keys/toggle_key.hpp"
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

int delayOf(const AdvancedKeyInfo& info) {
  if (const auto* modTap = dynamic_cast<const ModTap*>(&info)) return modTap->delay();
  if (const auto* toggle = dynamic_cast<const ToggleKey*>(&info)) return toggle->delay();
  return 0;
}

void setDelayOf(AdvancedKeyInfo& info, int delay) {
  if (auto* modTap = dynamic_cast<ModTap*>(&info)) modTap->setDelay(delay);
  if (auto* toggle = dynamic_cast<ToggleKey*>(&info)) toggle->setDelay(delay);
}

}  // namespace

DelayKeyEditor::DelayKeyEditor(DeviceConfiguration& config, std::shared_ptr<AdvancedKeyInfo> info,
                               std::function<void(std::shared_ptr<AdvancedKeyInfo>)> onResult, QWidget* parent)
    : QWidget(parent), info_(std::move(info)) {
  const bool modTap = dynamic_cast<const ModTap*>(info_.get()) != nullptr;
  const auto kind = modTap ? advanced_key::Kind::modTap : advanced_key::Kind::toggleKey;
  setObjectName(modTap ? QStringLiteral("modTapEditor") : QStringLiteral("toggleKeyEditor"));
  const AppL10n l10n = AppL10n::of();

  auto* panel = new WidgetContainer({}, kDelayPanelWidth, kDelayPanelHeight);
  panel->setObjectName(QStringLiteral("editorPanel"));
  WidgetContainer::buildHeader(panel, QPoint(32, 17),
                               advanced_key::shortLabel(kind) + QStringLiteral(": ") + advanced_key::title(kind, l10n),
                               advanced_key::intro(kind, l10n));
  const std::vector<QPoint> places = modTap ? std::vector<QPoint>{{78, 182}, {157, 182}} : std::vector<QPoint>{{134, 140}};
  for (std::size_t i = 0; i < places.size(); ++i) {
    auto* box = new KeyDragTarget(dragging_, std::nullopt,
                                  [this, i](const std::optional<KeyLayout>& row) { write(i, row); }, kDelayBox);
    box->setObjectName(QStringLiteral("functionBox%1").arg(i));
    panel->place(box, places[i]);
    boxes_.push_back(box);
  }
  delay_ = new NumberOptions(delayOf(*info_), l10n.tap_delay() + QStringLiteral(" (10ms):"),
                             [this](std::int64_t value) { setDelayOf(*info_, int(value)); }, {0, kDelayMax});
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

void DelayKeyEditor::write(std::size_t box, const std::optional<KeyLayout>& row) {
  advanced_key::writeFunction(info_->binding, box, row);
  refresh();
}

// A tapped row fills the first empty box of a mod-tap (none: it is
// ignored); a toggle key's one box always takes it.
void DelayKeyEditor::picked(const KeyLayout& row) {
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    if (boxes_.size() == 1 || isEmpty(i)) {
      write(i, row);
      return;
    }
  }
}

bool DelayKeyEditor::isEmpty(std::size_t box) const { return advanced_key::isEmptyFunction(info_->binding, box); }

void DelayKeyEditor::refresh() {
  for (std::size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->setBound(advanced_key::functionRow(info_->binding, i));
}
