#pragma once
// The multisampling row's control: a slider over the choices 0 to R with a
// mark per choice, and under it "Speed" at the low end, the value in the
// middle and "Accuracy" at the high end. Moving it reports each position it
// passes (`onMoved`), also while it is dragged; `onSettled` hears when the
// position is for the device: a step by key at once, a drag when it ends.
#include <QSlider>
#include <QWidget>
#include <functional>

class QLabel;

class MultisamplingSlider : public QWidget {
 public:
  MultisamplingSlider(int value, int range, std::function<void(int)> onMoved, std::function<void()> onSettled,
                      QWidget* parent = nullptr);

  QSlider* slider() const { return slider_; }

 private:
  class Track;

  QSlider* slider_;
  QLabel* value_;
};
