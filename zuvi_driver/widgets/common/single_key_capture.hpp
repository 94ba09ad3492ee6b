#pragma once
// A field that shows one physical PC key by name (the key's place on a US
// keyboard, whatever the user's layout prints on it) and lets the user
// replace it: a click opens the key capturer, and a key it answers goes to
// `onChanged`. The field keeps showing the key it was made with; its owner
// makes a new field for the new key.
#include <QWidget>
#include <functional>

class QAction;
class QLineEdit;

class SingleKeyCapture : public QWidget {
 public:
  // `keyCode`: the key's 32-bit HID usage, usage page in the upper 16 bits
  // (0x70004 for the key A). A code without a name shows an empty field.
  SingleKeyCapture(int keyCode, const QString& label, std::function<void(int keyCode)> onChanged,
                   QWidget* parent = nullptr);

  QLineEdit* field() const { return field_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void capture();
  void retranslate();
  void recolorIcon();

  int keyCode_;
  std::function<void(int)> onChanged_;
  QLineEdit* field_;
  QAction* icon_;
};
