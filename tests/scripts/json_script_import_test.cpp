// Version-3 script files: sample files and the failures of each rule.
#include "logic/scripts/json_script_import.hpp"

#include <gtest/gtest.h>

#include <QFile>

#include "script_test_support.hpp"

namespace {

QByteArray sample(const char* name) {
  QFile file(QStringLiteral(ZUVI_SCRIPT_FIXTURES "/") + QLatin1String(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

QString failureOf(const QByteArray& file) {
  const auto imported = importJsonScript(file, true);
  return imported ? QStringLiteral("imported: ") + imported->text : imported.error();
}

TEST(JsonScriptImport, SampleFiles) {
  struct Case {
    const char* file;
    bool labels;
    QString text;
    std::optional<QString> name;
  };
  const QString copyPaste =
      "PRESS_SK hidkey_L_Ctrl\nPRESS_GK hidkey_C\nSLEEP 30\nRELEASE_GK hidkey_C\n"
      "RELEASE_SK hidkey_L_Ctrl\nSLEEP_U16 300\nPRESS_SK hidkey_L_Ctrl\nPRESS_GK hidkey_V\n"
      "RELEASE_GK hidkey_V\nRELEASE_SK hidkey_L_Ctrl\nSLEEP_X256 4\n";
  const QString pointer = "MO_XYZ 2  -1\nTB_XY 1920  1080\nEND";
  const Case cases[] = {
      {"copy_paste_loop.json", true, ".loc_0000:\n" + copyPaste + "JMP loc_0000\nEND",
       "Copy & paste"},
      {"copy_paste_loop.json", false, copyPaste + "JMP 0x0\nEND", "Copy & paste"},
      // A name stored as UTF-8 and one written with escapes read alike.
      {"utf8_name.json", true, pointer, QString::fromUtf8("Makro \xc3\x84 \xe5\xae\x8f")},
      {"escaped_name.json", true, pointer, QString::fromUtf8("Makro \xc3\x84 \xe5\xae\x8f")},
      // The steps after END are not read, not even one with a value beyond
      // a byte.
      {"without_name.json", true, "PRESS_MK hidmouse_0\nRELEASE_MK hidmouse_0\nEND",
       std::nullopt},
      // A step's bytes beyond its instruction read as further instructions
      // (NOP 1 is two NOPs); the END closes the steps that have none.
      {"countdown.json", true,
       "NOP\nNOP\nMOV8 R0  3\n.loc_0005:\nJZ R0  loc_000d\nDEC R0\nSJMP loc_0005\n"
       ".loc_000d:\nEND",
       std::nullopt},
      {"countdown.json", false,
       "NOP\nNOP\nMOV8 R0  3\nJZ R0  0xD\nDEC R0\nSJMP -0x6\nEND", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto imported = importJsonScript(sample(c.file), c.labels);
    ASSERT_TRUE(imported) << imported.error().toStdString();
    EXPECT_EQ(imported->text, c.text);
    EXPECT_EQ(imported->name, c.name);
  }
}

TEST(JsonScriptImport, FilesThatAreNoScript) {
  EXPECT_EQ(failureOf(sample("cut_short.json")),
            "parse error at line 1, column 79: syntax error while parsing object key - invalid "
            "string: missing closing quote; last read: '\"val'; expected string literal");
  // Names are UTF-8: a byte that is none fails the file.
  EXPECT_TRUE(failureOf(sample("latin1_name.json"))
                  .startsWith("parse error at line 1, column 18: syntax error while parsing value "
                              "- invalid string: ill-formed UTF-8 byte"));
}

TEST(JsonScriptImport, EachRuleFailsTheImport) {
  struct Case {
    const char* json;
    QString failure;
  };
  const Case cases[] = {
      {"[]", "The file holds no JSON object"},
      {"{}", "The file has no steps"},
      {R"({"steps": null, "name": "x"})", "The file has no steps"},
      {R"({"lastModify": "today", "steps": []})", "lastModify is not an integer"},
      {R"({"name": 5, "steps": []})", "name is not a text"},
      {R"({"steps": {}})", "steps is not a list"},
      {R"({"steps": [{"mode": 1, "values": []}, 1]})", "steps[1] is not an object"},
      {R"({"steps": [{"mode": 1.0, "values": []}]})", "steps[0].mode is not an integer"},
      {R"({"steps": [{"mode": 1, "values": 1}]})", "steps[0].values is not a list"},
      {R"({"steps": [{"mode": 6, "values": [1.5]}]})", "steps[0].values[0] is not an integer"},
      // Types are checked in every step before any step is converted, also
      // after END.
      {R"({"steps": [{"mode": 6, "values": [300]}, {"mode": 0, "values": []}, {"mode": "1"}]})",
       "steps[2].mode is not an integer"},
      {R"({"steps": [{"mode": 6, "values": [256]}]})",
       "Invalid oprand value: 256 in {mode: 6, values: [256]}"},
      {R"({"steps": [{"mode": 1, "values": []}, {"mode": 33, "values": [2, -1]}]})",
       "Invalid oprand value: -1 in {mode: 33, values: [2, -1]}"},
      // Values are checked before the step's fields are.
      {R"({"steps": [{"values": [300]}]})", "Invalid oprand value: 300 in {mode: null, values: [300]}"},
      {R"({"steps": [{"mode": 1}]})", "Step without mode or values: {mode: 1, values: null}"},
      {R"({"steps": [{"mode": null, "values": [4]}]})",
       "Step without mode or values: {mode: null, values: [4]}"},
      {R"({"steps": [{"mode": 15, "values": []}]})",
       "Fail to parse instr: {mode: 15, values: []}, Invalid opcode: 15"},
      {R"({"steps": [{"mode": 273, "values": [4]}]})",
       "Fail to parse instr: {mode: 273, values: [4]}, Invalid opcode: 273"},
      {R"({"steps": [{"mode": 17, "values": []}]})",
       "Fail to parse instr: {mode: 17, values: []}, Invalid oprands"},
      // Extra bytes that no instruction starts with fail when the script is
      // read.
      {R"({"steps": [{"mode": 1, "values": [42]}]})", "Invalid opcode: 42"},
  };
  for (const Case& c : cases) EXPECT_EQ(failureOf(c.json), c.failure) << c.json;
}

TEST(JsonScriptImport, TheBlockCountNeverComesFromTheCode) {
  // Read from five bytes before the end of the code and its END, the count
  // would be MOV32's operand byte 2, and its byte 1 the length of a block.
  const auto imported = importJsonScript(
      R"({"steps": [{"mode": 113, "values": [128, 1, 2, 3, 4]}, {"mode": 1, "values": []}]})",
      true);
  ASSERT_TRUE(imported) << imported.error().toStdString();
  EXPECT_EQ(imported->text, "MOV32 GL_0  67305985\nNOP\nEND");

  // A file of END alone is a script of END alone.
  EXPECT_EQ(failureOf(R"({"steps": [{"mode": 0, "values": []}]})"), "imported: END");
}

}  // namespace
