#pragma once
// A picture of an image store or of the editor, drawn scaled to the view's
// size. An animation plays its frames at their own durations while the view
// is shown (a frame of duration 0 shows for 100 ms); a still picture costs
// no timer.
#include <QTimer>
#include <QWidget>

#include "logic/img_codec/picture.hpp"

class PictureView : public QWidget {
 public:
  explicit PictureView(QWidget* parent = nullptr);

  void setPicture(Picture picture);
  const Picture& picture() const { return picture_; }
  // The frame on screen now.
  int frame() const { return frame_; }
  // The image of the frame on screen now; null without a picture.
  QImage frameImage() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void scheduleNext();

  Picture picture_;
  int frame_ = 0;
  QTimer timer_;
};

// How long a frame shows: its duration, or 100 ms for a duration of 0.
int frameDurationMs(const PictureFrame& frame);
