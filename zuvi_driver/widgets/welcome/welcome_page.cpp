#include "widgets/welcome/welcome_page.hpp"

#include <QLabel>
#include <QVBoxLayout>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "utilitys/state_builder.hpp"
#include "widgets/welcome/device_list.hpp"

namespace {

// The device area: the empty-list text while no device is connected; the
// device cards take the place of the empty area.
QWidget* buildDeviceArea(const std::optional<std::vector<DeviceList::ZuviDevice>>& devices) {
  if (devices && !devices->empty()) return new QWidget;
  auto* empty = new QLabel(AppL10n::of().no_devices());
  empty->setObjectName(QStringLiteral("noDevices"));
  empty->setTextFormat(Qt::PlainText);
  empty->setAlignment(Qt::AlignCenter);
  return empty;
}

}  // namespace

WelcomePage::WelcomePage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* deviceArea = new StateBuilder<std::vector<DeviceList::ZuviDevice>>(
      DeviceList::devices,
      [](QWidget*, const auto& devices, const auto&) { return buildDeviceArea(devices); });
  deviceArea->setObjectName(QStringLiteral("deviceArea"));
  layout->addWidget(deviceArea, 1);
  if (auto* scope = L10nScope::current())
    connect(scope, &L10nScope::changed, deviceArea, &StateBuilderBase::scheduleRebuild);
}
