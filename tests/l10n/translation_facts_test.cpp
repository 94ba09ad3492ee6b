// What the translated tables must keep of the English table, and the texts
// that are fixed in every language, as one table.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "l10n_test_support.hpp"

namespace {

// Each value picks a branch of the switch in KeepTheFixedFacts, which has no default: an
// enumerator added without its own case would let its rows pass unchecked.
enum class Expect {
  sameAsEnglish,  // the English text of the key (a key ending in * stands for every
                  // key that begins with what precedes the *)
  equals,         // exactly `value`
  endsWith,       // ends with `value`
  // Matches exact characters: the Russian password helper writes 4–32 with a dash instead of a
  // hyphen, so it has an equals row and not a contains row for 4-32.
  contains,       // holds `value`
  // Here `value` is looked up as a key: the zh row of turn_off holds as long as it reads the same
  // as close, whatever both say.
  sameAs,         // the same text as the key `value` of the same language
  marks,          // holds `value` "{}" marks
  // Counted as line breaks plus one, so 4 lines mean three breaks, and a break at the very end
  // would add an empty line.
  lineCount,      // has `value` lines
};

struct Fact {
  const char* language;
  const char* key;
  Expect expect;
  // A string even where a number is meant: marks and lineCount convert it with toInt(), which
  // gives 0 for anything that is not a number. sameAsEnglish ignores it.
  QString value;
  // The order is that of the placeholders, not of the finished sentence: the notEnoughSpace rows
  // give the space left, 1.00 KB, first, while each translation names the needed 2.00 KB first. A
  // row without values gets kSampleValues.
  QStringList values = {};  // set into a placeholder text
};

// Spaces inside the quotes belong to the expected text, such as the leading one of stable in ru or
// the doubled one of notEnoughSpace in vi, so tidying these strings breaks rows. The sameAsEnglish
// rows also serve KeepEnglishExactlyWhereListed as the complete list per language: translating
// such a text, or leaving another in English, means changing the rows too.
const Fact kFacts[] = {
    {"es", "gamepad", Expect::sameAsEnglish, ""},
    {"es", "gamepad_*", Expect::sameAsEnglish, ""},
    {"es", "bongo_cat", Expect::sameAsEnglish, ""},
    {"es", "fw_device_info_pid", Expect::sameAsEnglish, ""},
    {"es", "fw_device_info_vid", Expect::sameAsEnglish, ""},
    {"es", "fw_upload_firmware", Expect::sameAsEnglish, ""},
    {"es", "socd", Expect::sameAsEnglish, ""},
    {"ru", "fw_device_info_pid", Expect::sameAsEnglish, ""},
    {"ru", "fw_device_info_vid", Expect::sameAsEnglish, ""},
    {"ru", "fw_upload_firmware", Expect::sameAsEnglish, ""},
    {"ru", "rt_match", Expect::sameAsEnglish, ""},
    {"ru", "socd", Expect::sameAsEnglish, ""},
    {"vi", "api_0x1A", Expect::sameAsEnglish, ""},
    {"vi", "capslock", Expect::sameAsEnglish, ""},
    {"vi", "fw_device_info_pid", Expect::sameAsEnglish, ""},
    {"vi", "fw_device_info_vid", Expect::sameAsEnglish, ""},
    {"vi", "fw_upload_firmware", Expect::sameAsEnglish, ""},
    {"vi", "game_bar", Expect::sameAsEnglish, ""},
    {"vi", "gamepad_controller_classic", Expect::sameAsEnglish, ""},
    {"vi", "gamepad_controller_off", Expect::sameAsEnglish, ""},
    {"vi", "gamepad_controller_xbox", Expect::sameAsEnglish, ""},
    {"vi", "rf_gap", Expect::sameAsEnglish, ""},
    {"vi", "script_key", Expect::sameAsEnglish, ""},
    {"vi", "shortcut_3", Expect::sameAsEnglish, ""},
    {"vi", "socd", Expect::sameAsEnglish, ""},
    {"zh", "fw_device_info_pid", Expect::sameAsEnglish, ""},
    {"zh", "fw_device_info_vid", Expect::sameAsEnglish, ""},
    {"zh", "gamepad_controller_xbox", Expect::sameAsEnglish, ""},
    {"zh", "instr_desc_0xE0", Expect::sameAsEnglish, ""},
    {"zh", "rt_match", Expect::sameAsEnglish, ""},
    {"es", "notEnoughSpace", Expect::equals, "espacio insuficiente: necesita 2.00 KB, queda 1.00 KB", {"1.00 KB", "2.00 KB"}},
    {"ru", "notEnoughSpace", Expect::equals, "Недостаточно места: для этого файла необходимо 2.00 KB, но на устройстве осталось всего 1.00 KB", {"1.00 KB", "2.00 KB"}},
    {"vi", "notEnoughSpace", Expect::equals, "Không đủ chỗ: cần  2.00 KB, nhưng chỉ còn 1.00 KB ", {"1.00 KB", "2.00 KB"}},
    {"zh", "notEnoughSpace", Expect::equals, "空间不足: 需要2.00 KB, 剩余1.00 KB", {"1.00 KB", "2.00 KB"}},
    {"ru", "gamepad_error_load_cfg", Expect::equals, "Не удалось прочитать конфигурацию контроллера: E!", {"E!"}},
    {"vi", "gamepad_error_load_cfg", Expect::equals, "Không thể tải cấu hình tay cầm: E!", {"E!"}},
    {"zh", "gamepad_error_load_cfg", Expect::equals, "读取手柄配置失败：E!", {"E!"}},
    {"ru", "gamepad_error_load_keyboard_layout", Expect::equals, "Не удалось прочитать раскладку клавиатуры: E!", {"E!"}},
    {"vi", "gamepad_error_load_keyboard_layout", Expect::equals, "Không thể tải sơ đồ bàn phím: E!", {"E!"}},
    {"zh", "gamepad_error_load_keyboard_layout", Expect::equals, "读取键盘布局失败：E!", {"E!"}},
    {"ru", "gamepad_error_save_binding", Expect::equals, "Не удалось сохранить назначенные элементы контроллера: E!", {"E!"}},
    {"vi", "gamepad_error_save_binding", Expect::equals, "Không thể lưu thiết lập gán phím: E!", {"E!"}},
    {"zh", "gamepad_error_save_binding", Expect::equals, "保存手柄绑定失败：E!", {"E!"}},
    {"ru", "gamepad_error_unbind", Expect::equals, "Не удалось отвязать (удалить привязку): E!", {"E!"}},
    {"vi", "gamepad_error_unbind", Expect::equals, "Hủy gán phím thất bại: E!", {"E!"}},
    {"zh", "gamepad_error_unbind", Expect::equals, "解绑失败：E!", {"E!"}},
    {"ru", "gamepad_error_save_cfg", Expect::equals, "Не удалось сохранить конфигурацию контроллера: E!", {"E!"}},
    {"vi", "gamepad_error_save_cfg", Expect::equals, "Không thể lưu thiết lập tay cầm: E!", {"E!"}},
    {"zh", "gamepad_error_save_cfg", Expect::equals, "保存手柄配置失败：E!", {"E!"}},
    {"ru", "gamepad_error_reboot", Expect::equals, "Не удалось выполнить перезагрузку: E!", {"E!"}},
    {"vi", "gamepad_error_reboot", Expect::equals, "Không thể khởi động lại thiết bị: E!", {"E!"}},
    {"zh", "gamepad_error_reboot", Expect::equals, "重启失败：E!", {"E!"}},
    {"es", "language", Expect::equals, "idioma"},
    {"es", "close", Expect::equals, "cerrar"},
    {"es", "turn_off", Expect::equals, "apagar"},
    {"es", "reboot_device", Expect::equals, "reiniciar zuvi"},
    {"es", "tap_delay", Expect::equals, "retraso al pulsar"},
    {"es", "unknow", Expect::equals, "Desconocido"},
    {"es", "fw_option_unknown_model", Expect::equals, "Desconocido"},
    {"es", "newVersionAvailableText", Expect::equals, "{} {} disponible."},
    {"es", "newVersionLongText", Expect::equals, "nueva versión lista. descargar {} MB."},
    {"ru", "stable", Expect::equals, " Стабильность"},
    {"ru", "tap_delay", Expect::equals, "Задержка"},
    {"ru", "effect_basic", Expect::equals, "Базовый"},
    {"ru", "effect_breath_breathing", Expect::equals, "Базовый"},
    {"ru", "effect_touch_solid_reactive_simple", Expect::equals, "Базовый"},
    {"ru", "newVersionAvailableText", Expect::equals, "{} {} доступна для обновления"},
    {"ru", "device_lock_password_helper", Expect::equals, "4–32 видимых ASCII символа"},
    {"ru", "one_key_text", Expect::endsWith, " "},
    {"ru", "speed", Expect::endsWith, " "},
    {"vi", "tap_delay", Expect::equals, "Khoảng chờ nhấp/nhả"},
    {"vi", "reset", Expect::equals, "Khởi động lại"},
    {"vi", "warningConfirmText", Expect::equals, "Khởi động lại"},
    {"vi", "newVersionAvailableText", Expect::equals, "{} {} đang khả dụng"},
    {"vi", "gamepad_hide_raw", Expect::endsWith, " "},
    {"vi", "import_v3_script", Expect::endsWith, " "},
    {"vi", "key", Expect::endsWith, " "},
    {"vi", "key_to_axis", Expect::endsWith, " "},
    {"vi", "light_duration", Expect::endsWith, " "},
    {"vi", "numlock_multi_layer", Expect::endsWith, " "},
    {"vi", "random_color", Expect::endsWith, " "},
    {"vi", "sensor_data", Expect::endsWith, " "},
    {"vi", "turn_off", Expect::endsWith, " "},
    {"zh", "socd_0", Expect::equals, " 后输入覆盖"},
    {"zh", "tap_delay", Expect::equals, "长按延迟"},
    {"zh", "newVersionAvailableText", Expect::equals, "{} {} 可更新"},
    {"zh", "turn_off", Expect::sameAs, "close"},
    {"zh", "gamepad_controller_off", Expect::sameAs, "close"},
    {"ru", "newVersionLongText", Expect::marks, "1"},
    {"vi", "newVersionLongText", Expect::marks, "1"},
    {"zh", "newVersionLongText", Expect::marks, "1"},
    {"es", "device_unlock_warning", Expect::contains, "6"},
    {"ru", "device_unlock_warning", Expect::contains, "6"},
    {"vi", "device_unlock_warning", Expect::contains, "6"},
    {"zh", "device_unlock_warning", Expect::contains, "6"},
    {"es", "device_lock_password_helper", Expect::contains, "4-32"},
    {"vi", "device_lock_password_helper", Expect::contains, "4-32"},
    {"zh", "device_lock_password_helper", Expect::contains, "4-32"},
    {"ru", "will_also_enable_rt_match", Expect::lineCount, "4"},
};

// Turns the key of a fact into the keys it stands for. A * counts only at the end: gamepad_* gives
// gamepad_controller_off but not gamepad, which is why es has a row for each, and a lone * leaves
// an empty prefix that fits every key. An unknown key gives an empty list, which the caller has to
// check.
QStringList keysMatching(const QString& pattern) {
  QStringList keys;
  auto matches = [&](const char* key) {
    const QString k = QString::fromLatin1(key);
    return pattern.endsWith(u'*') ? k.startsWith(pattern.chopped(1)) : k == pattern;
  };
  for (const auto& k : kPlainTextKeys)
    if (matches(k.key)) keys << QString::fromLatin1(k.key);
  // Both tables are searched because a fact does not say whether its key takes values.
  for (const auto& k : kPlaceholderTextKeys)
    if (matches(k.key)) keys << QString::fromLatin1(k.key);
  return keys;
}

// Values for a placeholder key that the fact does not give.
const QStringList kSampleValues{QStringLiteral("<1>"), QStringLiteral("<2>")};

// Expands the key of each row and applies the row's check to every key found. The EXPECT checks
// let the loop go on after a mismatch, so one run can report several broken rows.
TEST(TranslatedTables, KeepTheFixedFacts) {
  auto en = table("en");
  for (const Fact& fact : kFacts) {
    auto t = table(fact.language);
    const QStringList keys = keysMatching(QString::fromLatin1(fact.key));
    // Without this, a renamed or misspelt key would give the loop below nothing to do, and the row
    // would pass without checking anything.
    ASSERT_FALSE(keys.isEmpty()) << fact.key;
    for (const QString& key : keys) {
      // A row's own values replace the samples as a whole. The samples also go to texts that use
      // fewer: gamepad_* in es passes both to gamepad_error_reboot, which the ru row fills with
      // the single E!.
      const QStringList values = fact.values.isEmpty() ? kSampleValues : fact.values;
      const QString text = textOf(*t, key, values).value();
      SCOPED_TRACE(std::string(fact.language) + " " + key.toStdString() + ": \"" + text.toStdString() + "\"");
      switch (fact.expect) {
        case Expect::sameAsEnglish:
          EXPECT_EQ(text, textOf(*en, key, values).value());
          break;
        case Expect::equals:
          EXPECT_EQ(text, fact.value);
          break;
        case Expect::endsWith:
          EXPECT_TRUE(text.endsWith(fact.value));
          break;
        case Expect::contains:
          EXPECT_TRUE(text.contains(fact.value));
          break;
        case Expect::sameAs:
          EXPECT_EQ(text, textOf(*t, fact.value).value());
          break;
        case Expect::marks:
          EXPECT_EQ(text.count(QStringLiteral("{}")), fact.value.toInt());
          break;
        case Expect::lineCount:
          EXPECT_EQ(text.split(u'\n').size(), fact.value.toInt());
          break;
      }
    }
  }
}

// The facts list every text that stays English; all the others are translated.
TEST(TranslatedTables, KeepEnglishExactlyWhereListed) {
  // Per language, the keys its sameAsEnglish rows expand to; as a set, so that a key named by a
  // pattern and by a row of its own counts once.
  std::map<std::string, std::set<QString>> keptEnglish;
  for (const Fact& fact : kFacts)
    if (fact.expect == Expect::sameAsEnglish)
      for (const QString& key : keysMatching(QString::fromLatin1(fact.key)))
        keptEnglish[fact.language].insert(key);

  auto en = table("en");
  // A language left out of this list is not compared here, even if kFacts has rows for it.
  for (const char* language : {"es", "ru", "vi", "zh"}) {
    auto t = table(language);
    for (const QString& key : keysMatching(QStringLiteral("*"))) {
      // Both texts get the same two values, and these differ from each other, so a translation
      // that swaps their places does not pass for the English text.
      const bool same = textOf(*t, key, kSampleValues) == textOf(*en, key, kSampleValues);
      // Fails both ways: for a text equal to English without a row, and for a row whose text is no
      // longer equal. In zh, rt_match is listed, so `same` must be true; close is not, so it must
      // be false. A language without such rows gets an empty set here, and all its texts must
      // differ.
      EXPECT_EQ(same, keptEnglish[language].count(key) == 1)
          << language << " " << key.toStdString()
          << (same ? " is still the English text" : " differs from English");
    }
  }
}

}  // namespace
