/*
 * Keeps the argument specs of the key modes and the words in them that give way to texts of the
 * current language. A mode is first resolved to its entry, and the entry's own mode, not the one
 * asked for, then selects the block of words. Each word's text is put together on request, so no
 * translated text is stored here. The two tables are tied only by mode number and exact spelling,
 * so a display word changed in a spec has to change in the word table too.
 */
#include "logic/keys/mode_arg_definitions.hpp"

#include <algorithm>

#include "logic/keys/script_key_binding.hpp"

namespace {

// Has to equal the mode of the script row in both tables, since the lookup searches for this
// number.
constexpr int kScriptEntry = 64;

using G = AppL10nGetters;

// Stores a pointer to the getter instead of its text, so the table can be constant while the
// language is chosen at the time of the call.
constexpr SpecTextPart t(QString (G::*getter)() const) { return {getter, {}}; }
// The null getter is what marks a fixed piece; specWordText tests nothing else to tell the two
// kinds apart.
constexpr SpecTextPart lit(std::u16string_view text) { return {nullptr, text}; }

// Each mode's words together, in replacement order.
constexpr SpecWord kSpecWords[] = {
    {0, u"default", {t(&G::default_key)}},
    {1, u"keyboard", {t(&G::keyboard)}},
    {2, u"mouse_button", {t(&G::mouse_button)}},
    {2, u"mouse_dx", {t(&G::mouse_dx)}},
    {2, u"mosue_dy", {t(&G::mouse_dy)}},
    {2, u"mouse", {t(&G::mouse)}},
    {2, u"scroll", {t(&G::mouse_scroll)}},
    {3, u"media_controll", {t(&G::media_ctrl)}},
    {3, u"media_button", {t(&G::media_btn)}},
    {3, u"repeat_time", {t(&G::repeat_time)}},
    {4, u"short_long_press_key", {t(&G::tap_long_press_key)}},
    {4, u"shorp_press", {t(&G::short_press)}},
    {4, u"long_press", {t(&G::long_press)}},
    {5, u"short_long_press_media", {t(&G::tap_long_press_media)}},
    {5, u"short_press", {t(&G::short_press)}},
    {5, u"long_press", {t(&G::long_press)}},
    {6, u"two_step_key", {t(&G::two_step_key)}},
    {6, u"step1", {t(&G::key), lit(u"1")}},
    {6, u"step2", {t(&G::key), lit(u"2")}},
    {7, u"key_indicator", {t(&G::key_indicator)}},
    {7, u"turn_on", {t(&G::turn_on), t(&G::indicator)}},
    {7, u"turn_off", {t(&G::turn_off), t(&G::indicator)}},
    {7, u"key", {t(&G::key)}},
    {8, u"one_click_password", {t(&G::one_key_password)}},
    {8, u"password", {t(&G::passwords)}},
    {8, u"key", {t(&G::key)}},
    {8, u"interval", {t(&G::input_interval)}},
    {8, u"lock_case", {t(&G::case_lock)}},
    {9, u"keys", {t(&G::key)}},
    {10, u"loop_key", {t(&G::loop_key)}},
    {10, u"keys", {t(&G::key)}},
    {10, u"interval", {t(&G::input_interval)}},
    {11, u"numlock_multi_layer", {t(&G::numlock_multi_layer)}},
    {11, u"numlock_on", {t(&G::numlock_on)}},
    {11, u"numlock_off", {t(&G::numlock_off)}},
    {12, u"lock_key", {t(&G::lock_key)}},
    {12, u"key", {t(&G::key)}},
    {13, u"modifier", {t(&G::modifier)}},
    {13, u"key_", {t(&G::key), lit(u" ")}},
    {13, u"shortcut_3", {t(&G::shortcut_3)}},
    {14, u"one_click_web", {t(&G::one_key_website)}},
    {14, u"password", {t(&G::passwords)}},
    {15, u"gamepad", {t(&G::game_pad)}},
    {15, u"key_index", {t(&G::key), t(&G::index)}},
    {48, u"one_click_string", {t(&G::one_key_text)}},
    {48, u"string", {t(&G::texts)}},
    {48, u"auto_enter", {t(&G::auto_enter)}},
    {59, u"axis", {t(&G::axis)}},
    {59, u"align", {t(&G::align)}},
    {59, u"center_left", {t(&G::middle), lit(u">>"), t(&G::start)}},
    {59, u"center_right", {t(&G::middle), lit(u">>"), t(&G::end)}},
    {59, u"left", {t(&G::start), lit(u">>"), t(&G::end)}},
    {59, u"right", {t(&G::end), lit(u">>"), t(&G::start)}},
    {63, u"device_option", {t(&G::device_options)}},
    {63, u"reboot", {t(&G::reboot_device)}},
    {63, u"leds_on", {t(&G::leds_on)}},
    {63, u"leds_off", {t(&G::leds_off)}},
    {63, u"leds_toggle", {t(&G::toggle_leds)}},
    {63, u"led_effect_toggle", {t(&G::led_effect_toggle)}},
    {63, u"bt_on", {t(&G::bt_on)}},
    {63, u"bt_off", {t(&G::bt_off)}},
    {63, u"bt_toggle", {t(&G::toggle_bt)}},
    {63, u"brightness", {t(&G::led_brightness)}},
    {63, u"speed", {t(&G::led_speed)}},
    {63, u"next_led_mode", {t(&G::next_led_mode)}},
    {63, u"socd_toggle", {t(&G::toggle_socd)}},
    {63, u"led_test", {t(&G::led_test)}},
    {63, u"key_lock", {t(&G::key_lock)}},
    {64, u"script", {t(&G::scripts)}},
    {64, u"arg", {t(&G::arg)}},
    {128, u"FN", {t(&G::set_fn_layer)}},
    {128, u"fn_layer", {t(&G::fn_layer)}},
    {129, u"SW", {t(&G::switch_fn_layer)}},
    {129, u"fn_layer", {t(&G::fn_layer)}},
    {130, u"toggle_bt", {t(&G::bt_switch)}},
    {130, u"device_id", {t(&G::device), lit(u" ID")}},
    {130, u"device", {t(&G::device)}},
};

}  // namespace

// Stored as written, typos included: the misspelt words are display words
// that the texts above replace.
const std::array<ModeArgDefinition, 23> kModeArgDefinitions{{
    {0, uR"({\m\g}AB~default)"},
    {1, uR"({\m\g\g\g}ABBB~keyboard)"},
    {2, uR"(\Mmouse_button\smouse_dx\smosue_dy\sscroll~mouse)"},
    {3, uR"(\cmedia_button\urepeat_time~media_controll)"},
    {4, uR"({\m\g}shorp_press{\m\g}long_press~short_long_press_key)"},
    {5, uR"(\cshort_press\clong_press~short_long_press_media)"},
    {6, uR"({\m\g}step1{\m\g}step2~two_step_key)"},
    {7, uR"({\m\g}key\Aturn_on\Aturn_off~key_indicator)"},
    {8, uR"(\Ppassword\gkey\uinterval\Ulock_case-0off-1on~one_click_password)"},
    {9, uR"({\g\g\g\g}keys~ABCD)"},
    {10, uR"({\g\g\g}keys\uinterval~loop_key)"},
    {11, uR"({\m\g}numlock_on{\m\g}numlock_off~numlock_multi_layer)"},
    {12, uR"({\m\g}key~lock_key)"},
    {13, uR"(\mmodifier\gkey_1\gkey_2\gkey_3~shortcut_3)"},
    {14, uR"(\Ppassword~one_click_web)"},
    {15, uR"(\jkey_index~gamepad)"},
    {48, uR"(\Sstring\Uauto_enter-0on-1off~one_click_string)"},
    {59, uR"(\aaxis\Ualign-0left-1right-2center_left-3center_right~axis)"},
    {63, uR"(\Udevice_option-0reboot-1leds_on-2leds_off-3leds_toggle-4bt_on-5bt_off-6bt_toggle-16brightness \--17brightness +-18speed \--19speed +-20next_led_mode-21led_effect_toggle-22saturation_toggle-23next_led_type-252socd_toggle-254led_test-255key_lockprofile_option_placeholder~device_option)"},
    {64, uR"(\uarg0\uarg1\uarg2\uarg3~script)"},
    {128, uR"(\Lfn_layer~FN)"},
    {129, uR"(\Lfn_layer~SW)"},
    {130, uR"(\Udevice_id-0device_0-1device_1-2device_2-3device_3-4device_4~toggle_bt)"},
}};

// Mode 70 is a script mode, so it gets the entry whose mode field reads 64; passing 70 itself to
// specWordsOf would find no words. The pointer leads into the static table and must not be
// deleted.
const ModeArgDefinition* modeArgDefinition(int mode) {
  const int entryMode = ScriptKeyBinding::isScriptMode(mode) ? kScriptEntry : mode;
  for (const ModeArgDefinition& definition : kModeArgDefinitions)
    if (definition.mode == entryMode) return &definition;
  // Reached by a mode without an entry, such as 31, so the result has to be tested before use.
  return nullptr;
}

// The order inside a block matters because words are replaced as substrings. In mode 59
// center_left stands before left; the other way round, left would be replaced inside it and
// center_ would stay in the shown text. Mode 130 has device_id before device for the same reason.
std::span<const SpecWord> specWordsOf(int entryMode) {
  const auto ofMode = [entryMode](const SpecWord& word) { return word.mode == entryMode; };
  // Takes one unbroken run of rows, so words of a mode placed apart from its block would be left
  // out. For a mode without words both searches stop at the table's end and the span is empty.
  const auto first = std::find_if(std::begin(kSpecWords), std::end(kSpecWords), ofMode);
  const auto last = std::find_if_not(first, std::end(kSpecWords), ofMode);
  return {first, last};
}

QString specWordText(const AppL10n& l10n, const SpecWord& word) {
  QString text;
  // All three parts are visited; an unused one has no getter and an empty literal, so it adds
  // nothing. For step1 the result is the key text followed by 1, and for key_ it ends in a space,
  // which turns key_2 into the key text, a space and 2.
  for (const SpecTextPart& part : word.parts) {
    if (part.getter) text += (l10n.*part.getter)();
    else text += QStringView(part.literal);
  }
  return text;
}
