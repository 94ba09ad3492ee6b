#pragma once
// Asks the user where to save a byte array and writes it there.
#include <QByteArray>
#include <QString>
#include <optional>

#include "zuvi/result.hpp"
#include "zuvi/runtime/task.hpp"

class QWidget;

class FileSave {
 public:
  // The path the file was written to; none when the dialog was cancelled.
  using Outcome = zuvi::Result<std::optional<QString>, QString>;
  using Written = zuvi::Result<void, QString>;

  // Opens the save dialog ("Save File:", suggesting `fileName`) and returns
  // at once. The task completes when the file is written (the chosen path is
  // printed first) or the dialog was cancelled (nothing printed or written),
  // and fails with the reason when the file could not be written. The file is
  // replaced as a whole or not at all. A `privateFile` (one that holds
  // secrets) is readable and writable by its owner only.
  static zuvi::runtime::Task<Outcome> save(const QString& fileName, QByteArray bytes,
                                           QWidget* parent = nullptr, bool privateFile = false);

  // Writes `bytes` to `path` atomically.
  static Written write(const QString& path, const QByteArray& bytes, bool privateFile = false);
};
