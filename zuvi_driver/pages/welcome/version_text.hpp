#pragma once
// The version block at the bottom right of the start screen: which program
// and library builds run, when they were built (in the program's language)
// and, when the update server has a newer build, the link that opens the
// update dialog.
#include <QLocale>
#include <QString>
#include <QWidget>

#include "services/self_update/self_updater.hpp"

class QLabel;
class QPushButton;

// A build time (ISO 8601 with its UTC offset) as a short local date and time
// of `locale`; the text as it is when it is no such time.
QString localBuildTime(const QString& isoTime, const QLocale& locale);

class VersionText : public QWidget {
 public:
  // Checks the update server of the settings.
  explicit VersionText(QWidget* parent = nullptr);
  VersionText(self_update::UpdateSource source, QWidget* parent = nullptr);
  ~VersionText() override;

  self_update::SelfUpdater* updater() const { return updater_; }
  QPushButton* updateLine() const { return updateLine_; }

 private:
  void refreshTexts();
  void refreshUpdateLine();

  self_update::SelfUpdater* updater_;
  QPushButton* updateLine_;
  QLabel* libraryBuildTime_;
  QLabel* programBuildTime_;
  StateData<self_update::UpdaterStatus>::Listener statusListener_;
};
