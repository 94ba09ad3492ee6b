#pragma once
// The firmware description a product's folder on the firmware server holds
// (config.json): how its bootloader is spoken to and which firmware images
// exist, one row per device model. Every key is optional; JSON null counts
// as absent. A value of another JSON type than its key's fails the whole
// description.
#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "zuvi/result.hpp"

// The bootloader's command codes ("cmd").
struct Cmd {
  std::optional<qint64> GET_BOOT_VERSION;
  std::optional<qint64> CHECK_FW;
  std::optional<qint64> WRITE_DATA;
  std::optional<qint64> EXECUTE_APP;
  std::optional<qint64> VERIFY;

  static zuvi::Result<Cmd, QString> fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
};

// One firmware image ("data" row).
struct Data {
  std::optional<QString> model;        // the model name shown to the user
  std::optional<qint64> model_code;    // the device model it is for
  std::optional<qint64> version;       // its firmware version
  std::optional<QString> file_path;    // relative to the product's folder

  static zuvi::Result<Data, QString> fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
};

struct FirmwareConfig {
  std::optional<qint64> vid;
  std::optional<qint64> pid;
  std::optional<qint64> pid2;
  std::optional<qint64> boot_info_addr;
  std::optional<qint64> addr_len;
  std::optional<qint64> addr_byte_order_be;
  std::optional<qint64> encrypt_flag;
  std::optional<qint64> hid_checksum;
  std::optional<qint64> hid_err_for_size;
  std::optional<qint64> erase_flash;
  std::optional<Cmd> cmd;
  std::optional<std::vector<Data>> data;

  // Fails with the name of the first key whose value has the wrong type.
  static zuvi::Result<FirmwareConfig, QString> fromJson(const QJsonObject& json);
  // Decodes a description's body (a JSON object) and builds the record.
  static zuvi::Result<FirmwareConfig, QString> parse(const QByteArray& body);
  // The keys the description's own object keeps: vid, pid, pid2,
  // boot_info_addr, addr_len, erase_flash, cmd and data (absent ones left out).
  QJsonObject toJson() const;

  // The first row for `modelCode`; nothing without one (or without rows).
  std::optional<Data> findData(qint64 modelCode) const;
};
