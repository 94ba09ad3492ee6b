// The firmware description's records: which JSON types each key takes (null
// counts as absent, any other type fails the whole description), the rows
// and their lookup by model code, and the JSON written back.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "services/firmware/firmware_config.hpp"

namespace {

// Feeds JSON literals to the parser and checks that a description either fills its fields or fails
// as a whole. parse() wraps a literal in a QByteArray and returns the Result, which holds the
// config on success and a QString error otherwise. The tests share no state and may run in any
// order. The last one also goes the other way, from config to JSON and back.
zuvi::Result<FirmwareConfig, QString> parse(const char* json) { return FirmwareConfig::parse(QByteArray(json)); }

TEST(FirmwareConfigs, AFullDescriptionFillsEveryField) {
  const auto config = parse(R"({
    "vid": 13124, "pid": 1234, "pid2": 1235, "boot_info_addr": 134217728,
    "addr_len": 4, "addr_byte_order_be": 1, "encrypt_flag": 0, "hid_checksum": 1,
    "hid_err_for_size": 0, "erase_flash": 1,
    "cmd": {"GET_BOOT_VERSION": 0, "CHECK_FW": 1, "WRITE_DATA": 2, "EXECUTE_APP": 3, "VERIFY": 5},
    "data": [{"model": "Pad 4", "model_code": 1056, "version": 4163, "file_path": "pad4.bin"},
             {"model": "Board 68", "model_code": 2152, "version": 4200, "file_path": "b68.bin"}]})");
  // The error text is read just when the assertion fails, so error() is not called on a good
  // result.
  ASSERT_TRUE(config) << config.error().toStdString();
  EXPECT_EQ(config->vid, 13124);
  EXPECT_EQ(config->pid, 1234);
  EXPECT_EQ(config->pid2, 1235);
  // 134217728 is 0x08000000, so the field has to hold more than 16 bits.
  EXPECT_EQ(config->boot_info_addr, 134217728);
  EXPECT_EQ(config->addr_len, 4);
  EXPECT_EQ(config->addr_byte_order_be, 1);
  EXPECT_EQ(config->encrypt_flag, 0);
  EXPECT_EQ(config->hid_checksum, 1);
  EXPECT_EQ(config->hid_err_for_size, 0);
  EXPECT_EQ(config->erase_flash, 1);
  ASSERT_TRUE(config->cmd);
  EXPECT_EQ(config->cmd->GET_BOOT_VERSION, 0);
  EXPECT_EQ(config->cmd->CHECK_FW, 1);
  EXPECT_EQ(config->cmd->WRITE_DATA, 2);
  EXPECT_EQ(config->cmd->EXECUTE_APP, 3);
  EXPECT_EQ(config->cmd->VERIFY, 5);
  ASSERT_TRUE(config->data);
  ASSERT_EQ(config->data->size(), 2u);
  const Data& second = config->data->at(1);
  EXPECT_EQ(second.model, "Board 68");
  EXPECT_EQ(second.model_code, 2152);
  EXPECT_EQ(second.version, 4200);
  EXPECT_EQ(second.file_path, "b68.bin");
}

TEST(FirmwareConfigs, NullAndMissingKeysAreAbsent) {
  const auto config = parse(R"({"addr_len": null, "cmd": null, "data": null, "erase_flash": 0})");
  ASSERT_TRUE(config);
  EXPECT_FALSE(config->addr_len);
  EXPECT_FALSE(config->cmd);
  EXPECT_FALSE(config->data);
  EXPECT_FALSE(config->vid);
  // Zero is a value and not an absence, unlike the null of addr_len.
  EXPECT_EQ(config->erase_flash, 0);

  // Null inside a present object empties that key alone: cmd is still there, and a row of nulls
  // still counts as a row.
  const auto rows = parse(R"({"cmd": {"WRITE_DATA": null}, "data": [{"model": null, "version": null}]})");
  ASSERT_TRUE(rows);
  ASSERT_TRUE(rows->cmd);
  EXPECT_FALSE(rows->cmd->WRITE_DATA);
  ASSERT_EQ(rows->data->size(), 1u);
  EXPECT_FALSE(rows->data->front().model);
  EXPECT_FALSE(rows->data->front().version);
}

TEST(FirmwareConfigs, AValueOfAnotherTypeFailsTheWholeDescription) {
  // The bad value sits at different depths. A good first row does not save a list whose second row
  // is 7 or has a number as its model, and 1.5 fails as a number that is not whole.
  const char* cases[] = {
      R"({"addr_len": "4", "data": [{"model": "Pad", "model_code": 1}]})",
      R"({"vid": true})",
      R"({"erase_flash": 1.5})",
      R"({"cmd": 3})",
      R"({"cmd": {"VERIFY": "5"}})",
      R"({"data": {"model": "Pad"}})",
      R"({"data": [{"model": "Pad"}, 7]})",
      R"({"data": [{"model": "Pad", "model_code": 1}, {"model": 68}]})",
      R"({"data": [{"file_path": ["a.bin"]}]})",
      R"({"data": [{"model_code": "0x420"}]})",
      // Not a description at all.
      R"([{"model": "Pad"}])",
      R"(<html>Not Found</html>)",
  };
  for (const char* json : cases) {
    SCOPED_TRACE(json);
    EXPECT_FALSE(parse(json));
  }
}

TEST(FirmwareConfigs, FindDataTakesTheFirstRowOfTheModel) {
  const auto config = parse(R"({"data": [
    {"model": "first", "model_code": 7, "version": 1},
    {"model": "other", "model_code": 8, "version": 2},
    {"model": "second", "model_code": 7, "version": 3}]})");
  ASSERT_TRUE(config);
  ASSERT_TRUE(config->findData(7));
  // Code 7 is in the first and third rows; the third can't be reached by this lookup.
  EXPECT_EQ(config->findData(7)->model, "first");
  EXPECT_EQ(config->findData(8)->version, 2);
  EXPECT_FALSE(config->findData(9));
  // A config without any row list must give an empty result too.
  EXPECT_FALSE(FirmwareConfig{}.findData(7));
}

TEST(FirmwareConfigs, WrittenBackAsTheDescriptionKeepsItsOwnKeys) {
  const auto config = parse(R"({"vid": 1, "pid": 2, "pid2": 3, "boot_info_addr": 4, "addr_len": 4,
    "addr_byte_order_be": 1, "encrypt_flag": 1, "hid_checksum": 0, "hid_err_for_size": 1, "erase_flash": 1,
    "cmd": {"WRITE_DATA": 9}, "data": [{"model": "Pad", "model_code": 7, "version": 300, "file_path": "p.bin"}]})");
  ASSERT_TRUE(config);
  const QJsonObject json = config->toJson();
  QStringList keys = json.keys();
  keys.sort();
  // Twelve keys go in and eight come out: addr_byte_order_be, encrypt_flag, hid_checksum and
  // hid_err_for_size are read but not written.
  EXPECT_EQ(keys, QStringList({"addr_len", "boot_info_addr", "cmd", "data", "erase_flash", "pid", "pid2", "vid"}));
  EXPECT_EQ(json["cmd"].toObject(), QJsonObject({{"WRITE_DATA", 9}}));
  EXPECT_EQ(json["data"].toArray().at(0).toObject(),
            QJsonObject({{"model", "Pad"}, {"model_code", 7}, {"version", 300}, {"file_path", "p.bin"}}));

  // What is written back reads back the same.
  const auto again = FirmwareConfig::fromJson(json);
  ASSERT_TRUE(again);
  // Compared as JSON, because the four keys that are not written are absent from the second
  // config.
  EXPECT_EQ(again->toJson(), json);
  // Absent fields are left out, not written as null or 0.
  EXPECT_EQ(FirmwareConfig{}.toJson(), QJsonObject());
}

}  // namespace
