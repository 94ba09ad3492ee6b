#pragma once
// A colour field: "#RRGGBB" in an outlined text field, a swatch that opens
// the colour dialog and, when asked for, an on/off box in front that turns
// the colour's alpha to 255 or 0. The field keeps its own present colour,
// taken from the initial colour once, and calls back with every colour the
// user sets (an edit that gives the colour held sets none); once the user
// leaves the field it reads as that colour. For a record that holds fewer
// shades, the present colour is the one stored. A keystroke the field
// cannot take (no hex digit, a seventh digit) is refused, and a paste keeps
// its leading digits that fit.
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

#include "services/state/state_data.hpp"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class OutlinedField;

class ColorPicker : public QWidget {
 public:
  using OnChanged = std::function<void(const QColor&)>;

  ColorPicker(const QString& label, const QColor& initial, bool showSwitch, OnChanged onChanged,
              QWidget* parent = nullptr);
  ~ColorPicker() override;

  QColor color() const { return current_; }
  // From now on the colour dialog reports each colour while it is dragged
  // (and the colour it opened on when cancelled), not only the one chosen
  // with OK: for a colour the device shows at once.
  void setLive(bool live) { live_ = live; }
  // From now on a colour the user sets becomes the colour `stored` makes of
  // it (the nearest one a record of fewer shades holds): it is what the
  // callback gets, the swatch shows at once and the field once it is left.
  using StoredAs = std::function<QColor(const QColor&)>;
  void setStoredAs(StoredAs stored) { storedAs_ = std::move(stored); }

  QLineEdit* field() const { return field_; }
  void setLabel(const QString& label);
  QCheckBox* switchBox() const { return switch_; }
  QAbstractButton* swatch() const { return swatch_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onEdited(const QString& text);
  void setCurrent(const QColor& color);
  void rebuildField();
  void placeAdornments();

  QColor current_;
  bool live_ = false;
  StoredAs storedAs_;
  OnChanged onChanged_;
  // The swatch shows what this holds.
  StateData<QColor> swatchColor_;
  StateData<QColor>::Listener swatchListener_;
  QLineEdit* field_;
  OutlinedField* outline_;
  QCheckBox* switch_ = nullptr;
  QAbstractButton* swatch_;
};
