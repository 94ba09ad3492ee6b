#pragma once
// A fixed box with a label centred in it, drawn from the scheme: the key
// boxes of the list tiles and of the assignment steps. Long labels shrink
// to fit, as on a drawn key.
#include <QString>
#include <QWidget>
#include <functional>

namespace zuvi::api::zuvi_device::structures {
class KeyData;
}

struct LabelBoxLook {
  int radius = 3;
  int fontSize = 14;
  int weight = 700;
  bool border = false;  // a primary-coloured frame
};

class LabelBox : public QWidget {
 public:
  LabelBox(QSize size, QString label, LabelBoxLook look, QWidget* parent = nullptr);
  const QString& label() const { return label_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString label_;
  LabelBoxLook look_;
};

// The label of the palette row that names a binding; empty when none does.
QString paletteLabel(const zuvi::api::zuvi_device::structures::KeyData& data);
