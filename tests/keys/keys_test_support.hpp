#pragma once
// Shared by the key-table tests.
#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>

#include "l10n/app_localizations.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/keys/key_layout.hpp"
#include "logic/keys/selected_os_key_layout.hpp"
#include "services/settings/app_settings.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

// Readable texts and rows in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const KeyLayout& key, std::ostream* out) {
  *out << "KeyLayout(label \"" << key.label.toStdString() << "\", mode " << key.mode << ", value "
       << key.value << ")";
}

inline AppL10n l10nOf(const char* language) {
  return AppL10n(AppLocalizations::forLanguage(QString::fromLatin1(language)));
}

// A binding over its own 8 bytes: mode, three reserved bytes, value bytes.
inline zuvi::api::zuvi_device::structures::KeyData binding(int mode, std::initializer_list<int> value,
                                                           std::uint8_t reserved = 0) {
  zuvi::api::zuvi_device::structures::Bytes bytes{std::uint8_t(mode), reserved, reserved, reserved};
  for (int byte : value) bytes.push_back(std::uint8_t(byte));
  bytes.resize(8);
  return zuvi::api::zuvi_device::structures::KeyData::new_(
      zuvi::api::zuvi_device::structures::RwBytes::new_(std::move(bytes)));
}

// Process-wide state the key tables read, as at program start.
class KeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppSettings::l10nMode = L10nMode::original;
    SelectedOsKeyLayout::select(SelectedOsKeyLayout::kWindows);
  }
  void TearDown() override { SetUp(); }
};
