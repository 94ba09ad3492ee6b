#pragma once
// The rules of the program's integer field: what it shows, which typed
// texts it keeps and applies, and when a value waits for confirmation. Pure,
// tested without a window.
//
// Values are 64-bit, so that a field holds any 32-bit number, unsigned or
// signed. Without a custom validator the field keeps only decimal integers
// inside its range (and a lone "-", which may start a negative number);
// anything else leaves the previous text. A custom validator converts
// between text and number both ways and is responsible for the range. A
// warning test holds back values that need confirmation with Enter.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

// A field's text and where its cursor stands (where a selection starts).
struct FieldText {
  QString text;
  int cursor = 0;
  bool operator==(const FieldText&) const = default;
  static FieldText atEnd(QString text) { return {text, int(text.size())}; }
};

class NumberOptionsModel {
 public:
  // Called with both texts absent it gives the text of the field's value;
  // with the new and old texts, the text to show with its cursor and the
  // number it stands for (none: nothing to apply).
  using CustomValidator = std::function<std::pair<FieldText, std::optional<std::int64_t>>(
      std::optional<FieldText> newValue, std::optional<FieldText> oldValue)>;
  using WarnInput = std::function<bool(std::int64_t)>;
  using Range = std::pair<std::int64_t, std::int64_t>;  // both ends allowed

  NumberOptionsModel(std::int64_t value, Range range, CustomValidator customValidator = {},
                     WarnInput warnInput = {});

  std::int64_t value() const { return value_; }
  Range range() const { return range_; }

  // The text the field starts with.
  QString initialText() const;
  // Whether the field starts warning: only when its text does not read back
  // as its value and the warning test flags the value.
  bool initialWarning() const;

  // What an edit from `oldText` to `newText` does.
  struct Edit {
    FieldText shown;                      // what the field shows now, and its cursor
    std::optional<std::int64_t> applied;  // the value to hand to the owner
    std::optional<bool> warning;          // the new warning state, when it is decided
  };
  // May throw where the custom validator throws; the field then keeps the
  // old text.
  Edit edit(const FieldText& oldText, const FieldText& newText) const;

  // The number a text stands for: the validator's reading, or the decimal
  // integer (none when it is not one). Enter applies it.
  std::optional<std::int64_t> readBack(const QString& text) const;
  // Whether the field may keep showing `text` for `value`: the text reads
  // back as the value, and the validator would show it as it is.
  bool standsFor(const QString& text, std::int64_t value) const;

  // "<label> (<min>, <max>)", without the label or the range when not shown.
  static QString caption(const QString& label, Range range, bool showLabel, bool showRange);

  // A decimal integer with an optional sign, nothing else; none otherwise.
  static std::optional<std::int64_t> parseDecimal(const QString& text);

 private:
  bool warns(std::int64_t number) const;

  std::int64_t value_;
  Range range_;
  CustomValidator customValidator_;
  WarnInput warnInput_;
};
