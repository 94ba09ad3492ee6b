#pragma once
// An icon button beside the drawn keyboard (rotate, flip): a rounded box on
// the surface colour at 90 % opacity with a soft shadow. Its style sheet
// keeps the palette of its parent from reaching it, so the parent calls
// restyle() when the theme changes.
#include <QToolButton>

#include "widgets/common/icons.hpp"

class OverlayIconButton : public QToolButton {
 public:
  explicit OverlayIconButton(AppIcon icon, QWidget* parent = nullptr);

  void restyle();

 private:

  AppIcon icon_;
};
