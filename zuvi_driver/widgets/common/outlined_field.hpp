#pragma once
// An input control (text field, drop-down) with its label drawn small over
// the top-left of its outline, the way every labelled field of the program
// looks. The label sits on the surface colour, so the outline does not run
// through it.
#include <QString>
#include <QWidget>

class QLabel;

class OutlinedField : public QWidget {
 public:
  // Takes `control` as its child. An empty label shows no caption.
  OutlinedField(const QString& label, QWidget* control, QWidget* parent = nullptr);

  void setLabel(const QString& label);
  QString label() const;
  QWidget* control() const { return control_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void restyleCaption();
  void placeCaption();

  QWidget* control_;
  QLabel* caption_;
};
