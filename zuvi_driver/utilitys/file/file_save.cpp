#include "utilitys/file/file_save.hpp"

#include <QFileDialog>
#include <QSaveFile>

#include "utilitys/print_line.hpp"

FileSave::Outcome FileSave::write(const QString& path, const QByteArray& bytes) {
  // Written beside the target and renamed over it once complete, so a failed
  // write never leaves a cut-off file in place of the old one.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return zuvi::err(file.errorString());
  if (file.write(bytes) != bytes.size()) return zuvi::err(file.errorString());
  if (!file.commit()) return zuvi::err(file.errorString());
  return {};
}

zuvi::runtime::Task<FileSave::Outcome> FileSave::save(const QString& fileName, QByteArray bytes,
                                                      QWidget* parent) {
  zuvi::runtime::Promise<Outcome> outcome;
  auto* dialog = new QFileDialog(parent, QStringLiteral("Save File:"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->selectFile(fileName);
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                   [outcome, bytes = std::move(bytes)](const QString& path) mutable {
                     printLine("File saved: " + path);
                     outcome.set(write(path, bytes));
                   });
  // Cancelled, closed or gone with its parent: nothing to write. After a
  // selection the outcome keeps the write's result.
  QObject::connect(dialog, &QObject::destroyed, [outcome]() mutable { outcome.set(Outcome{}); });
  dialog->open();
  return outcome.task();
}
