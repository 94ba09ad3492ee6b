#pragma once
// The trigger record: the device's level ring drawn as travel over time,
// oldest sample at the left, each segment in the colour of the key state of
// its newer sample (released, triggered, RT triggered, RT released) and
// shaded where the device flagged the RT-match band. A switch in its corner
// turns the drawing off and on. It repaints only when it gets a new ring.
#include <QWidget>
#include <cstdint>
#include <vector>

class SwitchButton;

class AnalogKeyRecord : public QWidget {
 public:
  explicit AnalogKeyRecord(QWidget* parent = nullptr);

  void setStrokeUm(int strokeUm);
  void setSamples(std::vector<std::uint16_t> samples, std::size_t start);
  // The help text drawn over the graph, centred (empty: none).
  void setHelpText(const QString& text);
  bool recording() const;
  SwitchButton* recordSwitch() const { return switch_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int strokeUm_ = 4000;
  std::vector<std::uint16_t> samples_;
  std::size_t start_ = 0;
  QString help_;
  SwitchButton* switch_;
};
