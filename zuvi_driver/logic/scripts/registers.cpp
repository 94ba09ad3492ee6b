/*
 * Maps register names to ids and back. The list, the id array and the name index are built
 * together on first use, and both lookups return pointers into that one list. For script text,
 * idOf reads a word by trying names before the numbered form, and appendName writes the name or
 * else the numbered form.
 */
#include "logic/scripts/registers.hpp"

#include <array>

#include "logic/scripts/ascii_key.hpp"
#include "logic/scripts/number_text.hpp"
#include "logic/scripts/script_trace.hpp"

namespace {

// Ids 0 to 31, in id order.
// clang-format off
constexpr const char* kFirstRegisters[] = {
    "V0",                "V1",                "V2",                "V3",  // 0-3
    "R0",                "R1",                "R2",                "R3",  // 4-7
    "*DPTR",             "DPTR",              "KEY_IO",            "*R0",  // 8-11
    "*R1",               "*R2",               "*R3",               "ZERO",  // 12-15
    "A",                 "B",                 "SYS_TIME_MS",       "SYS_TIME_S",  // 16-19
    "SYS_KB_LED",        "SYS_KEY_COUNT",     "SYS_KEY_LAY",       "SCRIPT_ADDR",  // 20-23
    "RANDOM",            "SYS_BLE_NUM",       "SYS_VOLUME",        "SELECTED_LED",  // 24-27
    "SELECTED_LED_COL",  "ALL_LED_COL",       "CFG_ADDR",          "HE_KEY_LV",  // 28-31
};
// clang-format on

// Numbered families after id 31: name = prefix + n + suffix,
// id = firstId + n - firstN.
struct RegisterRun {
  const char* prefix;
  int firstN;
  int lastN;
  const char* suffix;
  int firstId;
};
constexpr RegisterRun kRunsBeforeGlobals[] = {
    {"R", 4, 15, "", 32},
    {"*R", 4, 7, "", 44},
    {"*R", 0, 7, "_16B", 48},
    {"*R", 0, 7, "_32B", 56},
};
constexpr int kGlobalSizeId = 127;
constexpr QLatin1StringView kNumberedPrefix("REG_");
constexpr int kLastId = 255;
constexpr RegisterRun kGlobals{"GL_", 0, 31, "", 128};

void appendRun(QList<RegisterInfo>& regs, const RegisterRun& run) {
  for (int n = run.firstN; n <= run.lastN; ++n) {
    // For the run {"R", 4, 15, "", 32}, n = 10 gives "R10" with id 32 + 10 - 4 = 38.
    regs.append(
        {QString::fromLatin1(run.prefix) + QString::number(n) + QString::fromLatin1(run.suffix),
         run.firstId + n - run.firstN});
  }
}

struct RegisterTables {
  QList<RegisterInfo> regs;
  // Stays null for ids without a name, such as 70.
  std::array<const RegisterInfo*, 256> byId{};
  AsciiNameIndex<const RegisterInfo*> byName{true};

  RegisterTables() {
    int id = 0;
    for (const char* name : kFirstRegisters) regs.append({QString::fromLatin1(name), id++});
    for (const RegisterRun& run : kRunsBeforeGlobals) appendRun(regs, run);
    regs.append({QStringLiteral("GL_SIZE"), kGlobalSizeId});
    appendRun(regs, kGlobals);
    // Must come after the last append: a growing QList may move its elements, and the addresses
    // stored here would dangle.
    for (const RegisterInfo& info : regs) {
      byId[std::size_t(info.id)] = &info;
      byName.insert(info.name, &info);
    }
  }
};

const RegisterTables& registerTables() {
  // Built once, even when threads make the first call together, and never copied, since a copy's
  // pointers would still lead into the first list.
  static const RegisterTables instance;
  return instance;
}

}  // namespace

const QList<RegisterInfo>& Registers::regs() { return registerTables().regs; }

const RegisterInfo* Registers::getRegisterInfo(QStringView name) {
  if (scriptTraceEnabled()) scriptTrace(QStringLiteral("getRegisterInfo ") + name.toString());
  const auto found = registerTables().byName.find(name);
  return found ? *found : nullptr;
}

const RegisterInfo* Registers::getRegisterInfoById(int id) {
  if (id < 0 || id > 255) return nullptr;
  return registerTables().byId[std::size_t(id)];
}

std::optional<int> Registers::idOf(QStringView word) {
  if (const RegisterInfo* reg = getRegisterInfo(word)) return reg->id;
  if (!word.startsWith(kNumberedPrefix, Qt::CaseInsensitive)) return std::nullopt;
  const QStringView digits = word.sliced(kNumberedPrefix.size());
  // Three digits keep the sum at 999 or less, so it cannot overflow. Leading zeros count:
  // "REG_007" is 7, "REG_0007" is refused.
  if (digits.isEmpty() || digits.size() > 3) return std::nullopt;
  int id = 0;
  for (QChar c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    id = id * 10 + (c.unicode() - u'0');
  }
  // Three digits can still exceed a byte: "REG_256" is refused.
  if (id > kLastId) return std::nullopt;
  return id;
}

void Registers::appendName(QString& out, int id) {
  if (const RegisterInfo* reg = getRegisterInfoById(id)) {
    out += reg->name;
    return;
  }
  // Only ids of 0-255 read back: 70 gives "REG_70", which idOf accepts, while 300 would give a
  // word it refuses.
  out += kNumberedPrefix;
  appendNumber(out, id);
}
