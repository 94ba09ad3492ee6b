#include "logic/scripts/json_script_import.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "logic/scripts/assembler.hpp"
#include "logic/scripts/script_buffer.hpp"

namespace {

// nlohmann's parser tells integers from other numbers ("1.0" is none),
// which the file's numbers must be.
using Json = nlohmann::json;

// One step of the file. Its numbers stay as the file wrote them, so that a
// message quotes the step as written.
struct Steps {
  std::optional<Json> mode;                 // an integer
  std::optional<std::vector<Json>> values;  // integers

  // The step as a key-value map: {mode: 17, values: [4, 5]}.
  QString toString() const {
    QString text = QStringLiteral("{mode: ") + number(mode) + QStringLiteral(", values: ");
    if (!values) return text + QStringLiteral("null}");
    text += u'[';
    for (std::size_t i = 0; i < values->size(); ++i) {
      if (i > 0) text += QStringLiteral(", ");
      text += number((*values)[i]);
    }
    return text + QStringLiteral("]}");
  }

  static QString number(const std::optional<Json>& value) {
    return value ? QString::fromStdString(value->dump()) : QStringLiteral("null");
  }
};

struct ScriptJson {
  std::optional<QString> name;
  std::optional<std::vector<Steps>> steps;
};

// A member that is present and not null.
const Json* member(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// The byte an integer of the file stands for, if it is one.
std::optional<char> byteOf(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n <= 255) return char(n);
  }
  return std::nullopt;  // negative or too large
}

// The parser's message without its exception name.
QString parseFailure(const Json::parse_error& error) {
  std::string text = error.what();
  if (text.starts_with('[')) {
    const auto end = text.find("] ");
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  return QString::fromStdString(text);
}

zuvi::Result<Steps, QString> readStep(const Json& json, std::size_t index) {
  const QString where = QStringLiteral("steps[%1]").arg(index);
  if (!json.is_object()) return zuvi::err(where + QStringLiteral(" is not an object"));
  Steps step;
  if (const Json* mode = member(json, "mode")) {
    if (!mode->is_number_integer())
      return zuvi::err(where + QStringLiteral(".mode is not an integer"));
    step.mode = *mode;
  }
  if (const Json* values = member(json, "values")) {
    if (!values->is_array()) return zuvi::err(where + QStringLiteral(".values is not a list"));
    step.values.emplace();
    for (std::size_t i = 0; i < values->size(); ++i) {
      const Json& value = (*values)[i];
      if (!value.is_number_integer())
        return zuvi::err(where + QStringLiteral(".values[%1] is not an integer").arg(i));
      step.values->push_back(value);
    }
  }
  return step;
}

zuvi::Result<ScriptJson, QString> readFile(const QByteArray& file) {
  Json json;
  try {
    json = Json::parse(file.cbegin(), file.cend());
  } catch (const Json::parse_error& error) {
    return zuvi::err(parseFailure(error));
  }
  if (!json.is_object()) return zuvi::err(QStringLiteral("The file holds no JSON object"));
  ScriptJson script;
  // The file's time stamp is checked and not used.
  if (const Json* lastModify = member(json, "lastModify"); lastModify && !lastModify->is_number_integer())
    return zuvi::err(QStringLiteral("lastModify is not an integer"));
  if (const Json* name = member(json, "name")) {
    if (!name->is_string()) return zuvi::err(QStringLiteral("name is not a text"));
    script.name = QString::fromStdString(name->get<std::string>());
  }
  if (const Json* steps = member(json, "steps")) {
    if (!steps->is_array()) return zuvi::err(QStringLiteral("steps is not a list"));
    script.steps.emplace();
    for (std::size_t i = 0; i < steps->size(); ++i) {
      auto step = readStep((*steps)[i], i);
      if (!step) return zuvi::err(step.error());
      script.steps->push_back(std::move(*step));
    }
  }
  return script;
}

// The code of the steps up to the first END, each step with all its bytes.
zuvi::Result<QByteArray, QString> codeOf(const std::vector<Steps>& steps) {
  QByteArray code;
  for (const Steps& step : steps) {
    if (step.values) {
      for (const Json& value : *step.values) {
        if (!byteOf(value)) {
          return zuvi::err(QStringLiteral("Invalid oprand value: ") +
                           QString::fromStdString(value.dump()) + QStringLiteral(" in ") +
                           step.toString());
        }
      }
    }
    if (!step.mode || !step.values)
      return zuvi::err(QStringLiteral("Step without mode or values: ") + step.toString());
    // An opcode beyond a byte is no instruction's.
    const auto opcode = byteOf(*step.mode);
    if (!opcode) {
      return zuvi::err(QStringLiteral("Fail to parse instr: ") + step.toString() +
                       QStringLiteral(", Invalid opcode: ") + Steps::number(step.mode));
    }
    QByteArray bytes(1, *opcode);
    for (const Json& value : *step.values) bytes.append(*byteOf(value));
    const auto decoded = Instr::fromBytes(bytes, true);
    if (!decoded) {
      return zuvi::err(QStringLiteral("Fail to parse instr: ") + step.toString() +
                       QStringLiteral(", ") + decoded.error());
    }
    // Bytes beyond the instruction's own are kept: they read as further
    // instructions.
    code += bytes;
    if (*decoded && (*decoded)->opcode() == kEndOpcode) break;
  }
  return code;
}

}  // namespace

zuvi::Result<ImportedScript, QString> importJsonScript(const QByteArray& file,
                                                       bool generateJumpLabels) {
  auto script = readFile(file);
  if (!script) return zuvi::err(script.error());
  if (!script->steps) return zuvi::err(QStringLiteral("The file has no steps"));
  auto code = codeOf(*script->steps);
  if (!code) return zuvi::err(code.error());

  // The code, its closing END, and the layout's tail: a count of no data
  // blocks and the bytes a device keeps. The parser thus reads the count
  // where the layout has it, never from the code.
  QByteArray buffer = *code;
  buffer.append('\0');
  buffer.append('\0');
  buffer.append(ScriptBuffer::kKeptBytes, '\0');
  MemoryStream stream(buffer);
  const auto parsed = Assembler::parseBytes(stream);
  if (!parsed) return zuvi::err(parsed.error());
  return ImportedScript{Assembler::disassemble(parsed->instrs, parsed->dbs, generateJumpLabels),
                        std::move(script->name)};
}
