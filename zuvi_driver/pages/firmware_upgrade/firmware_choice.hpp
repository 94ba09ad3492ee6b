#pragma once
// One entry of the developer's firmware list: a row of the firmware
// description, or a local image file with its name.
#include <QByteArray>
#include <QString>
#include <optional>

#include "services/firmware/firmware_config.hpp"

struct FirmwareChoice {
  std::optional<Data> data;
  std::optional<QByteArray> bytes;
  std::optional<QString> name;

  static FirmwareChoice remote(Data row) { return {std::move(row), std::nullopt, std::nullopt}; }
  static FirmwareChoice local(QByteArray content, QString fileName) {
    return {std::nullopt, std::move(content), std::move(fileName)};
  }
  bool isLocal() const { return bytes.has_value(); }
};

// "Pad • v1.1.3 • 0x1a2b" for a row, "[Local] pad.bin • 4096 bytes" for a
// file; `unknown` stands in for a missing model or file name.
QString formatFirmwareOption(const FirmwareChoice& choice, const QString& unknown);
