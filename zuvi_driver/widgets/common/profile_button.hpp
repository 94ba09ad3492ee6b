#pragma once
// One profile tab of the configuration frame's profile row: as wide as its
// label in bold needs, growing to 120 pixels where there is room; a pill of
// the scheme's secondary container behind the label while selected, the
// theme's hover layer while the pointer is over it (as the side menu's
// entries), an outline of the primary colour while the user picked it and
// the device is still switching to it. A click calls back, also on the
// selected tab.
#include <QAbstractButton>
#include <QString>
#include <functional>

class ProfileButton : public QAbstractButton {
 public:
  static constexpr int kWidth = 120;

  ProfileButton(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

  void setSelected(bool selected);
  bool selected() const { return selected_; }
  void setOnItsWay(bool onItsWay);
  bool onItsWay() const { return onItsWay_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  // The fill the button shows now.
  QColor background() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool selected_;
  bool onItsWay_ = false;
  bool hovered_ = false;
};
