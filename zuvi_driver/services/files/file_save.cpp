#include "services/files/file_save.hpp"

#include <QFileDialog>
#include <QSaveFile>

#include "services/log/log.hpp"

FileSave::Written FileSave::write(const QString& path, const QByteArray& bytes, bool privateFile) {
  // Written beside the target and renamed over it once complete, so a failed
  // write never leaves a cut-off file in place of the old one.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return zuvi::err(file.errorString());
  // Set on the temporary file before the first byte is in it; the rename
  // keeps it, also over an old file that others could read.
  if (privateFile && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    return zuvi::err(file.errorString());
  if (file.write(bytes) != bytes.size()) return zuvi::err(file.errorString());
  if (!file.commit()) return zuvi::err(file.errorString());
  return {};
}

zuvi::runtime::Task<FileSave::Outcome> FileSave::save(const QString& fileName, QByteArray bytes,
                                                      QWidget* parent, bool privateFile) {
  zuvi::runtime::Promise<Outcome> outcome;
  auto* dialog = new QFileDialog(parent, QStringLiteral("Save File:"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->selectFile(fileName);
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                   [outcome, bytes = std::move(bytes), privateFile](const QString& path) mutable {
                     logInfo("File saved: " + path);
                     const Written written = write(path, bytes, privateFile);
                     outcome.set(written ? Outcome(std::optional(path)) : Outcome(zuvi::err(written.error())));
                   });
  // Cancelled, closed or gone with its parent: nothing to write. After a
  // selection the outcome keeps the write's result.
  QObject::connect(dialog, &QObject::destroyed, [outcome]() mutable { outcome.set(Outcome(std::nullopt)); });
  dialog->open();
  return outcome.task();
}
