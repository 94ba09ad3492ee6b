/*
 * Builds four groups of draggable keys in a scroll area and keeps two of them in step with the
 * device. The basic and system groups are filled once, in the constructor; the extension and
 * script groups go through fillDeviceGroups(), which runs again when the script names arrive.
 * Refilling replaces keys, so dragging_ and refillAfterDrag_ put it off while a drag is using one
 * of them. Group titles are set apart from the keys, by retitle(), so a language change leaves the
 * keys alone.
 */
#include "widgets/keyboard/key_draggable_list.hpp"

#include <QScrollArea>
#include <QVBoxLayout>

#include "device_context/device_configuration.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/expandable_section.hpp"
#include "widgets/common/flow_layout.hpp"
#include "widgets/common/layout_emptying.hpp"
#include "widgets/keyboard/palette_key.hpp"

namespace {

constexpr int kKeySpacing = 4;
constexpr int kLineSpacing = 5;
constexpr int kBodyIndent = 24;

}  // namespace

KeyDraggableList::KeyDraggableList(DeviceConfiguration& config, Options options, QWidget* parent)
    : WidgetContainer({}, options.width, kHeight, parent), config_(config), options_(std::move(options)) {
  setObjectName(QStringLiteral("keyPalette"));
  auto* groups = new QWidget;
  groups->setObjectName(QStringLiteral("keyGroups"));
  auto* column = new QVBoxLayout(groups);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  basic_ = buildKeyGroup("basicKeyGroup");
  system_ = buildKeyGroup("systemKeyGroup");
  extension_ = buildKeyGroup("extensionKeyGroup");
  script_ = buildKeyGroup("scriptKeyGroup");
  for (ExpandableSection* group : {basic_, system_, extension_, script_}) column->addWidget(group);
  column->addStretch();

  auto* scroll = scroll_ = new QScrollArea;
  scroll->setObjectName(QStringLiteral("keyPaletteScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFixedSize(options_.width, kHeight);
  // The box's own fill shows through.
  scroll->viewport()->setAutoFillBackground(false);
  groups->setAutoFillBackground(false);
  scroll->setWidget(groups);
  place(scroll, QPoint(0, 0));

  buildKeys(basic_, KeyLayout::basic());
  buildKeys(system_, KeyLayout::system());
  // scriptNames_ is still empty here, so the script group gets its named rows only after the first
  // show.
  fillDeviceGroups();
  retitle();
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &KeyDraggableList::retitle);
}

// The scroll area has a fixed width of its own, so it must be resized along with the palette or
// the two would part.
void KeyDraggableList::setWidth(int width) {
  if (width == options_.width) return;
  options_.width = width;
  setFixedWidth(width);
  scroll_->setFixedWidth(width);
}

void KeyDraggableList::showEvent(QShowEvent* event) {
  WidgetContainer::showEvent(event);
  // exchange() returns the old flag, so only the first show gets past this line. The flag is set
  // before the request starts, so showing the palette again neither doubles a running request nor
  // repeats a failed one.
  if (std::exchange(askedForScripts_, true)) return;
  loadScriptNames();
}

UiFlow KeyDraggableList::loadScriptNames() {
  const auto records = co_await onUi(config_.device().get_script_names(), this);
  scriptNames_ = palette_rows::scriptNames(records);
  // A drag holds one of the keys: the groups are filled once it ends.
  if (dragging_) {
    refillAfterDrag_ = true;
  } else {
    fillDeviceGroups();
  }
}

// `name` becomes only the object name; the visible title stays empty until retitle() runs.
ExpandableSection* KeyDraggableList::buildKeyGroup(const char* name) {
  auto* body = new QWidget;
  auto* flow = new FlowLayout(kKeySpacing, kLineSpacing, body);
  flow->setContentsMargins(kBodyIndent, 0, ui::kSpaceS, ui::kSpaceS);
  auto* group = new ExpandableSection(QString(), body);
  group->setObjectName(QLatin1String(name));
  return group;
}

void KeyDraggableList::buildKeys(ExpandableSection* group, const QList<KeyLayout>& rows) {
  QLayout* flow = group->body()->layout();
  emptyLayout(flow);
  for (const KeyLayout& row : rows) {
    // Both handlers hold their own copy of the row, because the list in `rows` can be a temporary
    // that ends with this call, as in fillDeviceGroups().
    auto tapped = [this, row] {
      if (options_.onKeyTapped) options_.onKeyTapped(row);
    };
    auto drag = [self = QPointer<KeyDraggableList>(this), row](KeyboardKey* key, QPoint grabbedAt) {
      KeyDraggableList::drag(self, key, row, grabbedAt);
    };
    flow->addWidget(new PaletteKey(row, std::move(tapped), std::move(drag)));
  }
}

void KeyDraggableList::fillDeviceGroups() {
  buildKeys(extension_, KeyLayout::extension() + palette_rows::layerRows(config_.fnLayerCount()));
  buildKeys(script_, palette_rows::scriptRows(scriptNames_));
}

void KeyDraggableList::retitle() {
  try {
    const AppL10n texts = AppL10n::of();
    basic_->setTitle(texts.basic_key());
    system_->setTitle(texts.system_key());
    extension_->setTitle(texts.extension_key());
    script_->setTitle(texts.script_key());
  } catch (const NoLanguageTable&) {
    // A language change while the program closes: the texts are gone already.
  }
}

// Static, with a guarded pointer, because dragKeyRow() returns only when the drag is over and the
// palette may be destroyed meanwhile. `self` has to be tested again after it before any member is
// touched.
void KeyDraggableList::drag(QPointer<KeyDraggableList> self, KeyboardKey* key, KeyLayout row, QPoint grabbedAt) {
  if (!self) return;
  self->dragging_ = true;
  if (self->options_.onDragStarted) self->options_.onDragStarted();
  // The palette may go while the drag runs.
  dragKeyRow(key, row, grabbedAt);
  if (!self) return;
  self->dragging_ = false;
  // dragging_ is cleared and the postponed refill done before onDragEnd runs, so that callback
  // finds the groups up to date. The refill may delete the dragged key, so `key` must not be used
  // from here on.
  if (std::exchange(self->refillAfterDrag_, false)) self->fillDeviceGroups();
  if (self->options_.onDragEnd) self->options_.onDragEnd();
}
