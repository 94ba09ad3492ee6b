#pragma once
// The box of the trigger record: the device's level ring drawn as press
// depth over time, oldest sample at the left, each segment in the colour of
// the key state of its newer sample (released, triggered, RT triggered, RT
// released) and shaded where the device flagged the RT-match band. Its axes
// say what they show: the depth in mm down the left, with the zero line a
// line of its own inside the plot, and time along the bottom. Until the
// device has recorded any travel it says so in a quiet line. It repaints
// only when it gets a new ring, a new stroke or a new help text.
#include <QRectF>
#include <QWidget>
#include <cstdint>
#include <vector>

class QPainter;

class RecordPlot : public QWidget {
 public:
  explicit RecordPlot(QWidget* parent = nullptr);

  void setStrokeUm(int strokeUm);
  void setSamples(std::vector<std::uint16_t> samples, std::size_t start);
  // Whether the samples are drawn (the record switch).
  void setRecording(bool recording);
  // The help text drawn over the plot, centred (empty: none).
  void setHelpText(const QString& text);
  // Whether the device recorded any travel yet: a ring of nothing but zeros
  // is one it has not written to.
  bool hasTravel() const;

  // Where the travel is drawn: depth 0 at the top, the full stroke at the
  // bottom, inside the frame and clear of the axis labels.
  QRectF plotArea() const;
  // The row a travel of `um` is drawn at.
  double travelY(int um) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont axisFont() const;
  QFont quietFont() const;
  // The depths the left axis names, in µm: the rest, half and the full stroke.
  std::vector<int> ticks() const;
  double gutterWidth() const;
  void paintAxes(QPainter& painter, const QRectF& plot) const;
  void paintSamples(QPainter& painter) const;

  int strokeUm_ = 4000;
  std::vector<std::uint16_t> samples_;
  std::size_t start_ = 0;
  bool recording_ = true;
  QString help_;
};
