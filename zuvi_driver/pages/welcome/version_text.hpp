#pragma once
// The version block at the bottom right of the start screen: which program
// and library builds run and, when the update server has a newer build, the
// link that opens the update dialog.
#include <QWidget>

#include "services/self_update/self_updater.hpp"

class QLabel;
class QPushButton;

class VersionText : public QWidget {
 public:
  // Checks the update server of the settings.
  explicit VersionText(QWidget* parent = nullptr);
  VersionText(self_update::UpdateSource source, QWidget* parent = nullptr);
  ~VersionText() override;

  self_update::SelfUpdater* updater() const { return updater_; }
  QPushButton* updateLine() const { return updateLine_; }

 private:
  void refreshUpdateLine();

  self_update::SelfUpdater* updater_;
  QPushButton* updateLine_;
  StateData<self_update::UpdaterStatus>::Listener statusListener_;
};
