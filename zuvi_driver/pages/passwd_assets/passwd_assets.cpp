/*
 * Fits the shared text slot page to passwords. The constructor hands the base the command and the
 * function that writes one slot, and the overrides supply the read, the entry field, the
 * acceptance rule and the text for refused characters.
 */
#include "pages/passwd_assets/passwd_assets.hpp"

#include <QLineEdit>

#include "device_context/device_configuration.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/passwd_assets/passwd_assets_model.hpp"
#include "widgets/common/password_edit.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

PasswdAssets::PasswdAssets(DeviceConfiguration& config, QWidget* parent)
    : TextSlotsPage(config, ConfigPage::passwords, zuvi::api::zuvi_device::device::cmd::kPassword,
                    [](const zuvi::api::zuvi_device::ZuviDevice& device, std::uint8_t index, StringContent record) {
                      return device.set_password(index, std::move(record));
                    },
                    parent) {
  // Called here and not in the base constructor: virtual calls made while the base is being built
  // would not reach this class's overrides, such as readSlots().
  start();
}

zuvi::runtime::Task<std::vector<PasswdAssets::StringContent>> PasswdAssets::readSlots() {
  return config().device().get_passwords();
}

void PasswdAssets::forgetKeyPageCopy() { config().clearCachedPasswordSlots(); }

QLineEdit* PasswdAssets::makeField() { return makePasswordEdit(QStringLiteral("slotText")); }

bool PasswdAssets::accepts(const StringContent& record, const QString& text) const {
  return passwd_assets::acceptsPassword(record, text);
}

QString PasswdAssets::refusedNote() const { return AppL10n::of().password_char_refused(); }
