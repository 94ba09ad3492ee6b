/*
 * Keeps a row of layer tabs in step with the page and, while sync is on, with the device. A chosen
 * tab goes through chosen() to the page and then to the device; a layer reported by the device
 * comes in through the listener to follow(), which moves the tab and tells the page. applySync()
 * owns that listener, so turning sync off ends only the following, and the tabs go on working for
 * the page.
 */
#include "widgets/keyboard/fn_layers.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolButton>
#include <QWheelEvent>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/keyboard/fn_sync_icon.hpp"
#include "widgets/keyboard/fn_tab_bar.hpp"

namespace {
constexpr int kSyncIconSize = 22;
const QColor kSyncOffGrey(0x9E, 0x9E, 0x9E);
}  // namespace

bool FnLayers::fnSync = true;

FnLayers::FnLayers(int count, std::function<void(int)> onChanged, FnLayerDevice device, QWidget* parent)
    : QWidget(parent), count_(count), onChanged_(std::move(onChanged)), device_(std::move(device)) {
  setObjectName(QStringLiteral("fnLayers"));
  sync_ = new QToolButton;
  sync_->setObjectName(QStringLiteral("fnSyncButton"));
  sync_->setAutoRaise(true);
  sync_->setIconSize(QSize(kSyncIconSize, kSyncIconSize));
  sync_->setFocusPolicy(Qt::NoFocus);
  connect(sync_, &QToolButton::clicked, this, [this] { applySync(!fnSync); });
  tabs_ = new FnTabBar(count_, [this](int layer) { chosen(layer); });

  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(ui::kSpaceS);
  row->addStretch();
  row->addWidget(sync_);
  row->addWidget(tabs_);
  row->addStretch();

  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("fnLayersScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->setWidget(content);
  scroll_->viewport()->setAutoFillBackground(false);
  // QScrollArea::setWidget() switches the content's background fill on, so it is switched off
  // after that call.
  content->setAutoFillBackground(false);
  scroll_->setFixedHeight(content->sizeHint().height());
  // Wheel events over the strip arrive at the viewport, so the filter sits there.
  scroll_->viewport()->installEventFilter(this);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll_);

  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &FnLayers::restyleSync);
  // Starts the listener if the shared setting is on. It comes last, as the first report may move
  // tabs_ and restyles sync_.
  applySync(fnSync);
}

FnLayers::~FnLayers() {
  // The listener captures this, so it must not fire after the strip is gone.
  if (layerListener_) layerListener_->cancel();
}

// The old listener is cancelled first, so a repeated call with true leaves one listener, not two.
// A missing layer value is followed as layer 0.
void FnLayers::applySync(bool on) {
  fnSync = on;
  if (layerListener_) layerListener_->cancel();
  layerListener_ = nullptr;
  // Following starts with the layer the device is on now.
  if (on && device_.activeLayer)
    layerListener_ =
        device_.activeLayer->listen([this](const std::optional<int>& layer) { follow(layer.value_or(0)); });
  restyleSync();
}

void FnLayers::restyleSync() {
  sync_->setIcon(fnSyncIcon(fnSync, fnSync ? Themes::active().colors.primary : kSyncOffGrey));
  try {
    const AppL10n l10n = AppL10n::of();
    // The conversion escapes the text, so a character such as "<" shows as itself and is not read
    // as markup.
    sync_->setToolTip(Qt::convertFromPlainText(fnSync ? l10n.fn_sync_enabled() : l10n.fn_sync_disabled()));
  } catch (const NoLanguageTable&) {
    // A theme change while the program closes: the texts are gone already.
  }
}

void FnLayers::setCurrentLayer(int layer) {
  if (layer < 0 || layer >= count_) return;
  current_ = layer;
  tabs_->setCurrent(layer);
}

// With sync on, current_ keeps the old layer here, and follow() sets it once the device reports
// the new one.
void FnLayers::chosen(int layer) {
  if (!fnSync) current_ = layer;
  if (onChanged_) onChanged_(layer);
  // The device's answer comes back through its status.
  if (fnSync && device_.setDeviceFnLayer) device_.setDeviceFnLayer(layer);
}

void FnLayers::follow(int active) {
  // A layer the strip has no tab for is not followed.
  if (active == current_ || active < 0 || active >= count_) return;
  // Set before the page is told, so currentLayer() is already right inside the callback.
  current_ = active;
  tabs_->setCurrent(active);
  if (onChanged_) onChanged_(active);
}

bool FnLayers::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
    // The wheel moves the strip sideways, but not past either end. Where
    // it cannot move that way (its tabs all fit, or it stands at that end)
    // the wheel goes on to the page, which scrolls.
    QScrollBar* bar = scroll_->horizontalScrollBar();
    // Turning the wheel down gives a negative angle; negated, -120 becomes +120 and moves the
    // strip to the right.
    const int delta = -static_cast<QWheelEvent*>(event)->angleDelta().y();
    const bool atStart = bar->value() <= 0, atEnd = bar->value() >= bar->maximum();
    if (delta == 0 || (atStart && delta < 0) || (atEnd && delta > 0)) {
      // An ignored event passes on to the parent widgets, while returning true keeps the viewport
      // from handling it.
      event->ignore();
      return true;
    }
    // The bar limits the value to its range: 50 + 120 with a maximum of 100 stops at 100.
    bar->setValue(bar->value() + delta);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FnLayers::changeEvent(QEvent* event) {
  // The icon is painted in a fixed theme colour, so a new palette needs a new icon.
  if (event->type() == QEvent::PaletteChange) restyleSync();
  QWidget::changeEvent(event);
}
