#pragma once
// A field that is chosen for rather than typed in: read-only text in an
// outlined field with an icon at its end, drawn in the scheme's quiet colour
// (it follows the theme). A click on the field or on the icon calls back,
// where the owner opens its chooser.
#include <QWidget>
#include <functional>

#include "widgets/common/icons.hpp"

class QAction;
class QLineEdit;

class ChooserField : public QWidget {
 public:
  ChooserField(const QString& label, AppIcon icon, std::function<void()> onOpen, QWidget* parent = nullptr);

  QLineEdit* lineEdit() const { return field_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void recolorIcon();

  AppIcon icon_;
  std::function<void()> onOpen_;
  QLineEdit* field_;
  QAction* action_;
};
