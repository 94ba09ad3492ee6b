#pragma once
// A position number: a label that can be dragged sideways beside a small
// number field of the signed 16-bit range, as wide as "-32768" needs.
// Typing hands each accepted value on as typed; dragging the label moves the
// value by half the pointer's movement (DraggedNumber) and hands each new
// value on as dragged.
#include <QLabel>
#include <QWidget>
#include <functional>

#include "pages/lcd_screen/lcd_screen_model.hpp"

class NumberOptions;

class DraggableNumber : public QWidget {
 public:
  using OnChanged = std::function<void(int value, bool dragged)>;

  DraggableNumber(const QString& label, int value, OnChanged onChanged, QWidget* parent = nullptr);

  void setValue(int value);
  int value() const;
  QLabel* label() const { return label_; }
  NumberOptions* field() const { return field_; }

 private:
  class DragLabel;

  QLabel* label_;
  NumberOptions* field_;
};
