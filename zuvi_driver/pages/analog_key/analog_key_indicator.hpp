#pragma once
// The live travel of the analog keys as the page draws it: a bar over each
// analog key of the drawn keyboard, filling from the top as the key goes
// down, and the large bar of the edited key. Both read the travel the page's
// poll keeps; the page notifies a key's holder (or sets the large bar) only
// when that key's travel changed.
#include <QWidget>
#include <memory>
#include <vector>

#include "device_context/live_status.hpp"
#include "widgets/keyboard/key_overlay.hpp"

// The travel of every analog key (µm, by key index) and the keys the device
// reports pressed; owned by the page, read by the bars.
struct LiveTravelValues {
  std::vector<int> travelUm;
  KeyStatus pressed;
  bool isPressed(int key) const {
    const auto found = pressed.find(std::uint8_t(key));
    return found != pressed.end() && found->second;
  }
};

// Colours of the bars: a key at rest, and one the device reports pressed.
QColor travelColor(const ColorScheme& colors, bool pressed);

class AnalogKeyIndicatorOverlay : public KeyOverlay {
 public:
  // `strokeUm`: the travel that fills the key, as it was when the bar was made.
  AnalogKeyIndicatorOverlay(std::shared_ptr<const LiveTravelValues> values, int key, int strokeUm);
  void paint(QPainter& painter, const KeyOverlayContext& context) const override;

 private:
  std::shared_ptr<const LiveTravelValues> values_;
  int key_;
  int strokeUm_;
};

// The edited key's bar: a narrow rounded bar in a grey frame.
class AnalogKeyIndicator : public QWidget {
 public:
  explicit AnalogKeyIndicator(QWidget* parent = nullptr);
  // Repaints only when something it shows changed.
  void setTravel(int travelUm, int strokeUm, bool pressed);
  int travelUm() const { return travelUm_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int travelUm_ = 0;
  int strokeUm_ = 1;
  bool pressed_ = false;
};
