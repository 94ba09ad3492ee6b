#pragma once
// One profile tab of the configuration frame's profile row: 120 by 55 with
// its label in bold in the primary colour; filled faintly with the primary
// colour while selected, with white while hovered. A click calls back, also
// on the selected tab.
#include <QAbstractButton>
#include <QString>
#include <functional>

class ProfileButton : public QAbstractButton {
 public:
  ProfileButton(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

  void setSelected(bool selected);
  bool selected() const { return selected_; }
  // The fill the button shows now.
  QColor background() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool selected_;
  bool hovered_ = false;
};
