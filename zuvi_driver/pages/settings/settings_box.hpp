#pragma once
// The rounded box of the settings page's rows: corner radius 8, a grey
// outline and a soft shadow, on the page's background.
#include <QFrame>
#include <QString>

class QLabel;
class SwitchButton;

class SettingsBox : public QFrame {
 public:
  explicit SettingsBox(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A box with a label at the left and a switch at the right.
class SwitchRow : public SettingsBox {
 public:
  SwitchRow(const QString& label, QWidget* parent = nullptr);
  SwitchButton* toggle() const { return switch_; }

 private:
  SwitchButton* switch_;
};
