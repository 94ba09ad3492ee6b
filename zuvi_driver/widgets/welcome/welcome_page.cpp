/*
 * Builds the start screen: the app bar on top and below it an area that StateBuilder rebuilds from
 * DeviceList::devices. rebuildDeviceArea makes the first area and later replaces it whenever the
 * app bar's actions call back.
 */
#include "widgets/welcome/welcome_page.hpp"

#include <QLabel>
#include <QVBoxLayout>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "utilitys/state_builder.hpp"
#include "widgets/app_bar/app_bar.hpp"
#include "widgets/app_bar/app_bar_actions.hpp"
#include "widgets/app_bar/translator_buttons.hpp"
#include "widgets/welcome/device_list.hpp"

namespace {

// The device area: the empty-list text while no device is connected; the
// device cards take the place of the empty area.
QWidget* buildDeviceArea(const std::optional<std::vector<DeviceList::ZuviDevice>>& devices) {
  // No value yet and an empty list both lead to the text below.
  if (devices && !devices->empty()) return new QWidget;
  auto* empty = new QLabel(AppL10n::of().no_devices());
  empty->setObjectName(QStringLiteral("noDevices"));
  empty->setTextFormat(Qt::PlainText);
  empty->setAlignment(Qt::AlignCenter);
  return empty;
}

}  // namespace

WelcomePage::WelcomePage(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("welcomePage"));
  layout_->setContentsMargins(0, 0, 0, 0);
  auto* bar = new AppBar;
  app_bar_actions::addTo(bar, this, [this] { rebuildDeviceArea(); });
  layout_->addWidget(bar);
  rebuildDeviceArea();
  new TranslatorButtons(this);
}

void WelcomePage::rebuildDeviceArea() {
  auto* area = new StateBuilder<std::vector<DeviceList::ZuviDevice>>(
      DeviceList::devices,
      [](QWidget*, const auto& devices, const auto&) { return buildDeviceArea(devices); });
  area->setObjectName(QStringLiteral("deviceArea"));
  // The area is the connection's context, so Qt drops the connection when a replaced area is
  // deleted.
  if (auto* scope = L10nScope::current())
    connect(scope, &L10nScope::changed, area, &StateBuilderBase::scheduleRebuild);
  // The first area is added with stretch 1 and takes the height the bar leaves; later ones take
  // over its place in the layout. The old area goes through deleteLater, so events still being
  // handled in it can finish.
  if (deviceArea_) {
    layout_->replaceWidget(deviceArea_, area);
    deviceArea_->deleteLater();
  } else {
    layout_->addWidget(area, 1);
  }
  deviceArea_ = area;
}
