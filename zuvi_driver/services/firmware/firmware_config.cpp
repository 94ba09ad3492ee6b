/*
 * Turns a firmware description from JSON into optional fields and back. parse() decodes the bytes
 * and passes the object to fromJson(), which runs a Reader over the keys and hands nested objects
 * to Cmd and Data. The Reader does not stop at a wrong type: it keeps the first message and goes
 * on, and finish() decides at the end between the record and that message. A record is therefore
 * given out only if no key failed.
 */
#include "services/firmware/firmware_config.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <cmath>

namespace {

// Reads the keys of one JSON object into optional fields, remembering the
// first key whose value has the wrong type.
class Reader {
 public:
  // Keeps only a reference to the object, which must outlive the Reader.
  explicit Reader(const QJsonObject& json) : json_(json) {}

  void integer(const char* key, std::optional<qint64>& field) {
    const QJsonValue value = present(key);
    if (value.isUndefined()) return;
    // JSON has one number type: an integer is a number without a fraction
    // that a 64-bit integer holds exactly.
    const double number = value.toDouble();
    if (!value.isDouble() || std::trunc(number) != number || std::abs(number) > 9007199254740992.0)
      return wrongType(key, "an integer");
    field = qint64(number);
  }

  void string(const char* key, std::optional<QString>& field) {
    const QJsonValue value = present(key);
    if (value.isUndefined()) return;
    if (!value.isString()) return wrongType(key, "a string");
    field = value.toString();
  }

  // The value of `key` when it is an object; undefined when absent (or a
  // wrong type, which is then remembered).
  QJsonValue object(const char* key) {
    const QJsonValue value = present(key);
    if (value.isUndefined() || value.isObject()) return value;
    wrongType(key, "an object");
    return QJsonValue(QJsonValue::Undefined);
  }

  QJsonValue arrayOfObjects(const char* key) {
    const QJsonValue value = present(key);
    if (value.isUndefined()) return value;
    // An empty array passes and yields no rows; one element that is no object refuses the whole
    // array.
    bool objects = value.isArray();
    for (const QJsonValue& element : value.toArray()) objects = objects && element.isObject();
    if (objects) return value;
    wrongType(key, "an array of objects");
    return QJsonValue(QJsonValue::Undefined);
  }

  void fail(const QString& why) {
    // Later messages are dropped. "First" means first in the order the keys are read here, not in
    // the order of the JSON text.
    if (error_.isEmpty()) error_ = why;
  }

  // The record read, or the first wrong type met while reading it.
  template <typename Record>
  zuvi::Result<Record, QString> finish(Record record) const {
    if (!error_.isEmpty()) return zuvi::err(error_);
    return record;
  }

 private:
  // Absent and null both read as undefined.
  QJsonValue present(const char* key) const {
    const QJsonValue value = json_.value(QLatin1String(key));
    // value() already gives undefined for an absent key, so mapping null to it leaves callers one
    // case to test.
    return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
  }
  void wrongType(const char* key, const char* expected) {
    fail(QStringLiteral("\"%1\" is not %2").arg(QLatin1String(key), QLatin1String(expected)));
  }

  const QJsonObject& json_;
  QString error_;
};

void putInteger(QJsonObject& json, const char* key, const std::optional<qint64>& field) {
  // An empty field leaves its key out instead of writing null.
  if (field) json.insert(QLatin1String(key), QJsonValue(*field));
}

void putString(QJsonObject& json, const char* key, const std::optional<QString>& field) {
  if (field) json.insert(QLatin1String(key), *field);
}

}  // namespace

zuvi::Result<Cmd, QString> Cmd::fromJson(const QJsonObject& json) {
  Cmd cmd;
  Reader read(json);
  read.integer("GET_BOOT_VERSION", cmd.GET_BOOT_VERSION);
  read.integer("CHECK_FW", cmd.CHECK_FW);
  read.integer("WRITE_DATA", cmd.WRITE_DATA);
  read.integer("EXECUTE_APP", cmd.EXECUTE_APP);
  read.integer("VERIFY", cmd.VERIFY);
  return read.finish(std::move(cmd));
}

QJsonObject Cmd::toJson() const {
  QJsonObject json;
  putInteger(json, "GET_BOOT_VERSION", GET_BOOT_VERSION);
  putInteger(json, "CHECK_FW", CHECK_FW);
  putInteger(json, "WRITE_DATA", WRITE_DATA);
  putInteger(json, "EXECUTE_APP", EXECUTE_APP);
  putInteger(json, "VERIFY", VERIFY);
  return json;
}

zuvi::Result<Data, QString> Data::fromJson(const QJsonObject& json) {
  Data data;
  Reader read(json);
  read.string("model", data.model);
  read.integer("model_code", data.model_code);
  read.integer("version", data.version);
  read.string("file_path", data.file_path);
  return read.finish(std::move(data));
}

QJsonObject Data::toJson() const {
  QJsonObject json;
  putString(json, "model", model);
  putInteger(json, "model_code", model_code);
  putInteger(json, "version", version);
  putString(json, "file_path", file_path);
  return json;
}

zuvi::Result<FirmwareConfig, QString> FirmwareConfig::fromJson(const QJsonObject& json) {
  FirmwareConfig config;
  Reader read(json);
  read.integer("vid", config.vid);
  read.integer("pid", config.pid);
  read.integer("pid2", config.pid2);
  read.integer("boot_info_addr", config.boot_info_addr);
  read.integer("addr_len", config.addr_len);
  read.integer("addr_byte_order_be", config.addr_byte_order_be);
  read.integer("encrypt_flag", config.encrypt_flag);
  read.integer("hid_checksum", config.hid_checksum);
  read.integer("hid_err_for_size", config.hid_err_for_size);
  read.integer("erase_flash", config.erase_flash);
  // Undefined here means either absent or of the wrong type; in the second case the Reader already
  // holds the message.
  if (const QJsonValue cmd = read.object("cmd"); cmd.isObject()) {
    if (auto parsed = Cmd::fromJson(cmd.toObject()))
      config.cmd = *parsed;
    else
      read.fail(QStringLiteral("\"cmd\": ") + parsed.error());
  }
  if (const QJsonValue rows = read.arrayOfObjects("data"); rows.isArray()) {
    std::vector<Data> data;
    for (const QJsonValue& row : rows.toArray()) {
      auto parsed = Data::fromJson(row.toObject());
      if (!parsed) {
        // The rows read so far number the failing one, counting from 0: if the third row is bad,
        // two are stored and the message says row 2.
        read.fail(QStringLiteral("\"data\" row %1: %2").arg(data.size()).arg(parsed.error()));
        break;
      }
      data.push_back(*parsed);
    }
    // After a bad row this holds only the rows before it, but finish() then returns the error and
    // the partial record is discarded.
    config.data = std::move(data);
  }
  return read.finish(std::move(config));
}

zuvi::Result<FirmwareConfig, QString> FirmwareConfig::parse(const QByteArray& body) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  // Broken JSON and a valid document of another kind, such as an array, both fail before any key
  // is read.
  if (error.error != QJsonParseError::NoError) return zuvi::err(error.errorString());
  if (!document.isObject()) return zuvi::err(QStringLiteral("not a JSON object"));
  return fromJson(document.object());
}

QJsonObject FirmwareConfig::toJson() const {
  QJsonObject json;
  putInteger(json, "vid", vid);
  putInteger(json, "pid", pid);
  putInteger(json, "pid2", pid2);
  putInteger(json, "boot_info_addr", boot_info_addr);
  putInteger(json, "addr_len", addr_len);
  putInteger(json, "erase_flash", erase_flash);
  if (cmd) json.insert(QStringLiteral("cmd"), cmd->toJson());
  if (data) {
    QJsonArray rows;
    for (const Data& row : *data) rows.append(row.toJson());
    json.insert(QStringLiteral("data"), rows);
  }
  return json;
}

std::optional<Data> FirmwareConfig::findData(qint64 modelCode) const {
  if (!data) return std::nullopt;
  // Rows without a model code are passed over, and of several rows for one model the earliest
  // wins.
  for (const Data& row : *data)
    if (row.model_code == modelCode) return row;
  return std::nullopt;
}
