#pragma once
// What one run of the assembler gives the script editor.
#include <QByteArray>
#include <QList>
#include <QString>

#include "logic/scripts/editor_overlay_message.hpp"
#include "logic/scripts/instr.hpp"

// The written form of a data block.
enum class AssemblyDefineBytesType {
  hex,     // a list of numbers
  gbk,     // "text" in GBK
  utf16,   // u"text" in UTF-16LE
  hidStr,  // h"text" as keyboard usages
};
// "AssemblyDefineBytesType." followed by the value name.
QString toString(AssemblyDefineBytesType type);

struct AssemblyDefineBytes {
  int lineIndex;
  QString name;  // without dot and colon
  AssemblyDefineBytesType type;
  // The block's content; numbers of a hex block keep their low eight bits.
  QByteArray bytes;

  bool operator==(const AssemblyDefineBytes&) const = default;
};

// A jump from one line to the line its target address belongs to.
struct AssemblyJump {
  int fromLine;
  int toLine;

  bool operator==(const AssemblyJump&) const = default;
};

struct AssembleResult {
  // The instruction lines that parsed, in line order; each one's address
  // holds its line index.
  QList<Instr> instrs;
  // Every line's start address by line index, blank and comment lines
  // included.
  QList<int> lineIndex2AsmAddr;
  QList<AssemblyDefineBytes> dbs;  // in definition order
  QList<AssemblyJump> jumps;
  QList<EditorOverlayMessage> messages;
};
