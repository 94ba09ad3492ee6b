#pragma once
// The written forms of a data block that its badge cycles through (hex, GBK
// text, UTF-16LE text, key codes), each of which reads back into the same
// bytes.
#include <QByteArray>
#include <QString>

#include "logic/scripts/assemble_result.hpp"

namespace script_editor {

// hex -> gbk -> utf16 -> hidStr -> hex.
AssemblyDefineBytesType nextBlockType(AssemblyDefineBytesType type);
// The badge's label: "HEX", "GBK", "UTF16", "HID Key".
QString blockTypeLabel(AssemblyDefineBytesType type);
// The bytes in `type`'s form: 0x41 0x42 / "AB" / u"..." / h"..." .
QString blockForm(AssemblyDefineBytesType type, const QByteArray& bytes);
// The block's line: "." + name + ": " + its form.
QString blockLine(const QString& name, AssemblyDefineBytesType type, const QByteArray& bytes);

}  // namespace script_editor
