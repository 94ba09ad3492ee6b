#pragma once
// An input control (text field, drop-down) in an outline, with its label
// drawn small over the top-left of the outline: the way every field of the
// program looks. The caption is filled with the background it stands on, so
// the outline does not run through it. The outline is drawn in the primary
// colour while the control has the focus, in the error colour while the
// field is marked as wrong.
//
// The caption is never cut: where the field is narrower than its one line,
// it breaks between words into as many lines as it needs, the outline
// running through the last, and the field grows taller by them; a part in
// brackets stays on one line.
#include <QString>
#include <QWidget>

class QLabel;

class OutlinedField : public QWidget {
 public:
  // Takes `control` as its child. An empty label (or one of blanks) shows
  // no caption.
  OutlinedField(const QString& label, QWidget* control, QWidget* parent = nullptr);

  void setLabel(const QString& label);
  QString label() const;
  void setError(bool error);
  bool error() const { return error_; }
  QWidget* control() const { return control_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeCaption();

  QWidget* control_;
  QString label_;
  QLabel* caption_;
  bool error_ = false;
};
