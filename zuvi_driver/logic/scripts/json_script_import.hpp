#pragma once
// Import of a version-3 script file: a JSON object whose "steps" hold one
// instruction each, as its opcode ("mode") and operand bytes ("values"),
// and whose optional "name" is the slot's name.
#include <QByteArray>
#include <QString>
#include <optional>

#include "zuvi/result.hpp"

struct ImportedScript {
  QString text;                 // script text, lines joined with "\n"
  std::optional<QString> name;  // the slot name the file gives
};

// The file's script as text, with jump labels when `generateJumpLabels`,
// and its name. The file is read as UTF-8. The error is the failure's text
// for the user; nothing is imported then.
zuvi::Result<ImportedScript, QString> importJsonScript(const QByteArray& file,
                                                       bool generateJumpLabels);
