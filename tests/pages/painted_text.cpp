/*
 * Renders a widget into a paint device that keeps no pixels and returns the texts that came
 * through. `paintedTexts` sizes the device to the widget. QPainter then reports its state changes
 * to the engine before the texts they apply to, so each text is stored with the transform and clip
 * in force at that moment. Boxes and clips are both mapped through the transform, which makes them
 * comparable in the widget's coordinates.
 */
#include "pages/painted_text.hpp"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRegion>
#include <QTextItem>
#include <QTransform>
#include <QWidget>
#include <optional>

namespace layout_audit {

namespace {

// A paint engine that draws nothing and writes down each text with the
// clip it is drawn under. It claims every feature, so the painter hands it
// texts as texts (never as paths) in the painter's coordinates.
class TextRecorder final : public QPaintEngine {
 public:
  explicit TextRecorder(QRectF bounds) : QPaintEngine(QPaintEngine::AllFeatures), bounds_(bounds) {}

  // QPainter stays inactive and paints nothing unless this returns true.
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }

  void updateState(const QPaintEngineState& state) override {
    const QPaintEngine::DirtyFlags dirty = state.state();
    // Taken in before the clips, which arrive in the painter's logical coordinates and are mapped
    // with it below.
    if (dirty & DirtyTransform) transform_ = state.transform();
    if (dirty & DirtyClipEnabled) clipEnabled_ = state.isClipEnabled();
    // Only the bounding rectangle is kept, so a clip with a hole or a curved edge counts as its
    // full box.
    if (dirty & DirtyClipRegion) clipTo(transform_.mapRect(QRectF(state.clipRegion().boundingRect())), state.clipOperation());
    if (dirty & DirtyClipPath) clipTo(transform_.mapRect(state.clipPath().boundingRect()), state.clipOperation());
  }

  void drawTextItem(const QPointF& origin, const QTextItem& item) override {
    // A text's origin lies on its baseline: at (10, 30) with ascent 12, descent 4 and width 50,
    // the box starts at (10, 18) and is 50 by 16.
    const QRectF box(origin.x(), origin.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    QRectF room = bounds_;
    // A clip that is switched off stays stored but does not narrow the room. One that misses the
    // bounds leaves an empty room.
    if (clipEnabled_ && clip_) room &= *clip_;
    texts.push_back({item.text(), transform_.mapRect(box), room});
  }

  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawRects(const QRectF*, int) override {}
  void drawRects(const QRect*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawEllipse(const QRect&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawPoints(const QPoint*, int) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}

  std::vector<PaintedText> texts;

 private:
  // An intersection with no earlier clip starts from `area` itself. With one, x from 0 to 100 met
  // by 60 to 150 leaves 60 to 100.
  void clipTo(const QRectF& area, Qt::ClipOperation operation) {
    if (operation == Qt::NoClip)
      clip_.reset();
    else if (operation == Qt::IntersectClip && clip_)
      clip_ = *clip_ & area;
    else
      clip_ = area;
    clipEnabled_ = operation != Qt::NoClip;
  }

  QRectF bounds_;
  QTransform transform_;
  bool clipEnabled_ = false;
  std::optional<QRectF> clip_;
};

class RecordingDevice final : public QPaintDevice {
 public:
  explicit RecordingDevice(QSize size) : size_(size), engine_(QRectF(QPointF(0, 0), size)) {}
  ~RecordingDevice() override = default;
  QPaintEngine* paintEngine() const override { return &engine_; }
  std::vector<PaintedText>& texts() { return engine_.texts; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return 0;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
      case PdmWidthMM:
        // 25.4 mm per inch at 96 dots, in whole numbers: 960 pixels give 254 mm.
        return size_.width() * 254 / 960;
      case PdmHeightMM:
        return size_.height() * 254 / 960;
      default:
        return QPaintDevice::metric(metric);
    }
  }

 private:
  QSize size_;
  // Mutable because `paintEngine()` is const yet must hand out a pointer the painter can write
  // through.
  mutable TextRecorder engine_;
};

}  // namespace

std::vector<PaintedText> paintedTexts(QWidget* widget) {
  RecordingDevice device(widget->size());
  // The empty flags replace defaults that would also draw the children and the window background.
  widget->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
  // `texts()` returns a reference into the local device, so the move spares a copy of the list.
  return std::move(device.texts());
}

}  // namespace layout_audit
