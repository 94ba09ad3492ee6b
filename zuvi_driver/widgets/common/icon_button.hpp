#pragma once
// A flat icon button whose icon is redrawn in the scheme's colours whenever
// the theme changes.
#include <QToolButton>

#include "widgets/common/icons.hpp"

class IconButton : public QToolButton {
 public:
  IconButton(AppIcon icon, int iconSide, QWidget* parent = nullptr);
  void setAppIcon(AppIcon icon);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refresh();
  AppIcon icon_;
};
