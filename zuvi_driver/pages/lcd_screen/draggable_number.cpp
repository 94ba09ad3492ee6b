/*
 * Joins a number field with a label that changes the number when dragged sideways. The field holds
 * the only lasting value: a press on the label reads it, and each drag step writes it back before
 * the owner is told. The owner's callback gets false for a typed value and true for a dragged one.
 */
#include "pages/lcd_screen/draggable_number.hpp"

#include <QHBoxLayout>
#include <QMouseEvent>

#include "themes/ui_metrics.hpp"
#include "widgets/common/number_options.hpp"

namespace {

// The least width of the field; its longest value ("-32768") takes more.
constexpr int kFieldWidth = 64;

}  // namespace

// The label: a press starts a drag from the field's value at that moment.
class DraggableNumber::DragLabel : public QLabel {
 public:
  DragLabel(const QString& text, std::function<int()> value, std::function<void(int)> dragged)
      : QLabel(text), value_(std::move(value)), dragged_(std::move(dragged)) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::SizeHorCursor);
    setMinimumWidth(ui::kSpaceM);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
    drag_ = lcd_screen::DraggedNumber{double(value_())};
    // Global coordinates keep the steps right even if the label itself shifts while the drag goes
    // on.
    lastX_ = event->globalPosition().x();
    dragging_ = true;
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // Only a left press sets dragging_, so moving with another button held changes nothing.
    if (!dragging_) return;
    const double x = event->globalPosition().x();
    const int before = int(drag_.running);
    // The drag is fed steps and not the total distance: a press at 100 followed by moves to 103
    // and 104 passes 3, then 1. Steps that leave the whole number as it was are not reported.
    const int after = drag_.move(x - lastX_);
    lastX_ = x;
    if (after != before) dragged_(after);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) dragging_ = false;
    QLabel::mouseReleaseEvent(event);
  }

 private:
  std::function<int()> value_;
  std::function<void(int)> dragged_;
  lcd_screen::DraggedNumber drag_;
  double lastX_ = 0;
  bool dragging_ = false;
};

DraggableNumber::DraggableNumber(const QString& label, int value, OnChanged onChanged, QWidget* parent)
    : QWidget(parent) {
  NumberOptions::Options options;
  options.showLabel = false;
  options.showRange = false;
  options.compact = true;
  field_ = new NumberOptions(
      value, label, [onChanged](std::int64_t typed) { onChanged(int(typed), false); }, {-32768, 32767},
      std::move(options));
  field_->setMinimumWidth(kFieldWidth);
  label_ = new DragLabel(
      label, [this] { return int(field_->value()); },
      [this, onChanged](int dragged) {
        // The field is set first, so a handler that calls value() already reads the dragged
        // number.
        field_->setValue(dragged);
        onChanged(dragged, true);
      });
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(ui::kSpaceXs);
  row->addWidget(label_);
  row->addWidget(field_);
}

void DraggableNumber::setValue(int value) { field_->setValue(value); }

int DraggableNumber::value() const { return int(field_->value()); }
