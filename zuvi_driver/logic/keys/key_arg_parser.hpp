#pragma once
// The grammar of key-mode argument specs, ARGS~NAME: ARGS lists a key mode's
// (or a script's) arguments in byte order, NAME is the display name.
//
//   \<type><name>              one argument; <type> is a key of ParamType
//                              ("\u", "\\s", ...); the name runs to the next
//                              { } - = ~ or backslash
//   \U<name>-<n><text>-...     a single choice over options (value n, text)
//   \U<name>=<n><text>=...     a multiple choice over options
//   {\m\g...}<name>            a key group: one modifier (m) or key (g) byte
//                              per entry
//
// In an option text a backslash before one of \ { } - = ~ makes that
// character literal; names have no escapes. Specs are read by user-perceived
// characters, and error positions count those.
#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <utility>

#include "logic/keys/param_type.hpp"
#include "zuvi/result.hpp"

// The characters a backslash makes literal in an option text.
inline constexpr QStringView kSpecEscapable = u"\\{}-=~";

// One parsed argument.
struct ParamOption {
  ParamType type = ParamType::u8;
  QString name;
  // Option lists: (text, value) per option. Key groups: ("m" or "g", 0) per
  // key. Every other type: (its key without backslashes, 0).
  QList<std::pair<QString, std::int64_t>> items;

  QString toString() const;
  bool operator==(const ParamOption&) const = default;
};

struct ParamParseResult {
  QString name;
  QList<ParamOption> options;

  QString toString() const;
  bool operator==(const ParamParseResult&) const = default;
};

class ParamParser {
 public:
  // Every error text starts with "Invalid format: ". Keeps no state.
  static zuvi::Result<ParamParseResult, QString> parse(QStringView spec);
};
