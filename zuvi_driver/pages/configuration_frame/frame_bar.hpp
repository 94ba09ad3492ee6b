#pragma once
// The configuration frame's app bar: a 100 pixel leading area with the back
// button (and, on narrow frames, the button that opens the side menu's
// drawer), the title row (device header, then on wide frames the profile
// tabs), and the actions: the battery, on wide frames the CPU usage, and the
// theme, language and settings buttons.
#include <QWidget>
#include <functional>

class IconButton;
class QHBoxLayout;
class QLabel;
class TitleLayout;

class FrameBar : public QWidget {
 public:
  static constexpr int kLeadingWidth = 100;

  FrameBar(std::function<void()> onBack, std::function<void()> onMenu, QWidget* parent = nullptr);

  IconButton* backButton() const { return back_; }
  IconButton* menuButton() const { return menu_; }
  // The title row (title_layout.hpp): the device header at the left, the
  // profile tabs in the rest.
  void setHeader(QWidget* header);
  // Places new tabs (the previous ones, if any, are deleted by then).
  void setTabs(QWidget* tabs);
  // Where the battery indicator goes (empty when there is none).
  QHBoxLayout* batterySlot() const { return battery_; }
  // The CPU usage text of the wide layout.
  QLabel* cpuUsage() const { return cpu_; }
  QWidget* cpuArea() const { return cpuArea_; }
  // After the CPU usage: the global buttons.
  QHBoxLayout* actionsRow() const { return actions_; }
  // The least width of the bar without what only a wide frame shows (the
  // CPU usage and the profile tabs).
  int narrowMinimumWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  IconButton* back_;
  IconButton* menu_;
  TitleLayout* title_;
  QHBoxLayout* battery_;
  QWidget* cpuArea_;
  QLabel* cpu_;
  QHBoxLayout* actions_;
};
