#pragma once
// The device filter editor of the settings page (developer mode): the
// vendor and product ids the library looks for, grouped by vendor, with a
// row to add one and a delete button per removable entry. Every change is
// stored and handed to the library at once.
#include <QWidget>

#include "pages/settings/settings_box.hpp"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class VidPidEditor : public SettingsBox {
 public:
  explicit VidPidEditor(QWidget* parent = nullptr);

  // Shows the filter of AppSettings::vidPids again.
  void refresh();

  QLineEdit* vidInput() const { return vid_; }
  QLineEdit* pidInput() const { return pid_; }
  QPushButton* addButton() const { return add_; }
  QTreeWidget* list() const { return list_; }
  QLabel* message() const { return message_; }

 private:
  void add();
  void remove(quint16 vid, quint16 pid);
  void filterChanged();

  QLineEdit* vid_;
  QLineEdit* pid_;
  QPushButton* add_;
  QLabel* message_;
  QTreeWidget* list_;
};
