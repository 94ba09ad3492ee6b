#pragma once

// How the text getters of AppL10n answer. The translator controls step through
// the values in this order, wrapping from the last to the first.
enum class L10nMode {
  original,  // the text of the current language
  keyStr,    // the text key itself, to see which key stands where
  custom,    // the text of the loaded custom translation file
};
