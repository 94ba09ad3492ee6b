/*
 * Writes a data block's type as text qualified with the enum's name; the preset "hex" also serves
 * a value outside the enum.
 */
#include "logic/scripts/assemble_result.hpp"

QString toString(AssemblyDefineBytesType type) {
  const char* name = "hex";
  switch (type) {
    case AssemblyDefineBytesType::hex:
      name = "hex";
      break;
    case AssemblyDefineBytesType::gbk:
      name = "gbk";
      break;
    case AssemblyDefineBytesType::utf16:
      name = "utf16";
      break;
    case AssemblyDefineBytesType::hidStr:
      name = "hidStr";
      break;
  }
  return QStringLiteral("AssemblyDefineBytesType.") + QLatin1String(name);
}
