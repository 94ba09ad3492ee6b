#pragma once
// The per-LED options: the light mode of the LEDs selected on the lighting
// page and, under it, one control per argument of that mode. The LedData
// entries are windows onto the page's LED records: an edit changes them in
// place and then tells the page which LEDs changed, which writes them. The
// panel shows what the LEDs share; where they differ a drop-down shows no
// choice and a number field 4, and a choice goes to all of them.
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "pages/light_config/light_options_model.hpp"

class QVBoxLayout;

class LightOptions : public QWidget {
 public:
  // (LED position on the page, its behaviour on the layer shown).
  using Leds = std::vector<std::pair<int, light_options::LedData>>;
  using OnChanged = std::function<void(const Leds& leds)>;

  LightOptions(int colorTableCount, Leds leds, OnChanged onChanged, QWidget* parent = nullptr);

  // The controls shown, top to bottom.
  const std::vector<light_options::Row>& rows() const { return rows_; }

 private:
  void rebuild();
  QWidget* build(const light_options::Row& row);
  void apply(light_options::Field field, int value);
  std::vector<light_options::LedData> data() const;

  int colorTableCount_;
  Leds leds_;
  OnChanged onChanged_;
  std::vector<light_options::Row> rows_;
  QVBoxLayout* column_;
};
