#pragma once
// The colour field's swatch button and its colour dialog.
#include <QColor>
#include <QString>
#include <functional>

class QAbstractButton;
class QDialog;
class QWidget;

class ColorPickerPlatform {
 public:
  using Picked = std::function<void(const QColor&)>;

  // The swatch: a small square of `color` at full opacity that opens the
  // colour dialog; once the dialog has closed, the focus moves to the swatch,
  // away from the text field. `live`, when given, follows the dialog's
  // control as colorPickerDialog's does.
  static QAbstractButton* buildOsColorPicker(const QColor& color, Picked picked, QWidget* parent = nullptr,
                                             Picked live = {});
  // Paints `button` (a swatch) in a new colour.
  static void setSwatchColor(QAbstractButton* button, const QColor& color);

  // A modal dialog titled `title` with the colour-picker control started at
  // `color` and the buttons "OK" and "Cancel". "OK" closes it and calls
  // `picked` with the last colour set in the control, unless that is
  // `color` itself; "Cancel" closes it without a call. `live`, when given,
  // hears every colour the control sets while it is dragged, and `color`
  // again when the dialog is cancelled. Returns the dialog, already open.
  static QDialog* colorPickerDialog(QWidget* parent, const QString& title, const QColor& color, Picked picked,
                                    Picked live = {});
};
