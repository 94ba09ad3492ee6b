#pragma once
// The trigger record: the record switch with what it turns on and off said
// beside it, above the box that draws the device's level ring of the edited
// key (see record_plot.hpp). Turned off, the box draws no samples, also when
// new ones arrive; turned on again, it draws the current ones at once. The
// switch's state holds for every trigger record the program shows, until it
// ends.
#include <QWidget>
#include <cstdint>
#include <vector>

class QLabel;
class RecordPlot;
class SwitchButton;

class AnalogKeyRecord : public QWidget {
 public:
  explicit AnalogKeyRecord(QWidget* parent = nullptr);

  // Whether the trigger records draw their samples: on at start, changed
  // only by their switch.
  static inline bool recordEnabled = true;

  void setStrokeUm(int strokeUm);
  void setSamples(std::vector<std::uint16_t> samples, std::size_t start);
  // The help text drawn over the graph, centred (empty: none).
  void setHelpText(const QString& text);
  bool recording() const;
  // Takes the texts of the language now shown.
  void retext();
  SwitchButton* recordSwitch() const { return switch_; }
  RecordPlot* plot() const { return plot_; }

 private:
  SwitchButton* switch_;
  QLabel* switchText_;
  RecordPlot* plot_;
};
