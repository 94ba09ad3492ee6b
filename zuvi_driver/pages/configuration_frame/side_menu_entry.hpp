#pragma once
// The rows of the side menu: a page entry (icon, label, optional trailing
// badge; filled while its page is shown; a label too long for one line
// wraps to a second) and the heading of a section, which
// folds its entries away and back. Neither ever takes the keyboard focus.
#include <QAbstractButton>
#include <QString>

#include "widgets/common/busy_indicator.hpp"
#include "widgets/common/icons.hpp"

class MenuEntry : public QAbstractButton {
 public:
  MenuEntry(AppIcon icon, const QString& label, int indent, QWidget* parent = nullptr);

  void setSelected(bool selected);
  bool selected() const { return selected_; }
  // The red "new" badge at the row's end.
  void setBadge(bool shown);
  bool badge() const { return badge_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  AppIcon icon_;
  int indent_;
  bool selected_ = false;
  bool badge_ = false;
  bool hovered_ = false;
};

class MenuSectionHeading : public QAbstractButton {
 public:
  explicit MenuSectionHeading(const QString& title, QWidget* parent = nullptr);

  // Whether the section shows its entries; a click flips it.
  bool expanded() const { return isChecked(); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The Save button under the menu: a save icon, an 8 pixel gap and its text,
// both in the unsaved colour while the device has unsaved changes. While a
// save is on its way the busy sign turns in place of the icon; the button
// stays where it is and takes further clicks.
class SaveButton : public QAbstractButton {
 public:
  explicit SaveButton(const QString& text, QWidget* parent = nullptr);

  void setUnsaved(bool unsaved);
  bool unsaved() const { return unsaved_; }
  void setBusy(bool busy);
  bool busy() const { return turn_.running(); }
  // The colour of the icon and the text now.
  QColor ink() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool unsaved_ = false;
  BusyTurn turn_{this};
};
