#pragma once
// The global LED effect editor: the effect group and its sub-mode, speed and
// brightness (0 to 100), and the colours of the effect, the profiles and the
// SOCD, lock and Fn-layer indications. It edits the page's LedEffect record
// in place and tells the page after every change, which writes it.
//
// A choice updates the controls it concerns in place: the drop-down the user
// chose in stays, with the focus, so the page around it keeps its place.
#include <QWidget>
#include <functional>

#include "pages/light_config/led_effect_model.hpp"

class DropDownSingleSelection;
class QVBoxLayout;

class LedEffectOptions : public QWidget {
 public:
  LedEffectOptions(led_effect::LedEffect effect, int profileCount, std::function<void()> onChanged,
                   QWidget* parent = nullptr);

 private:
  void groupChosen(int group);
  // The colour pickers of the group's slots.
  void buildColors(int group);

  led_effect::LedEffect effect_;
  int profileCount_;
  std::function<void()> onChanged_;
  DropDownSingleSelection* subMode_;
  QVBoxLayout* colors_;
};
