#pragma once
// The update dialog of the version block: which build is on offer and how
// much it downloads; "Skip this version" (not for a mandatory build) and
// "Download" (or, when the program has no key to check a build with, the
// download page); the progress of the download; then the restart, after a
// confirmation. A mandatory build's dialog cannot be put away.
#include <QString>
#include <QtGlobal>

class QDialog;
class QWidget;

namespace self_update {
class SelfUpdater;
}

// Nothing when the updater has found no build.
QDialog* showUpdateDialog(QWidget* parent, self_update::SelfUpdater* updater);

// Megabytes with two decimals: "1.18" for 1234567 bytes.
QString megabytes(qint64 bytes);
