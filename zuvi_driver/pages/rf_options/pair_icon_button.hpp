#pragma once
// The small button that opens the pairing dialog beside the address field:
// a chain link drawn in the scheme's colours, redrawn when the theme changes.
#include <QToolButton>

class PairIconButton : public QToolButton {
 public:
  explicit PairIconButton(QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refresh();
};
