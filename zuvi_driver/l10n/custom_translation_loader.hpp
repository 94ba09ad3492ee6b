#pragma once
// Custom translation files: a JSON object from text key to text (extension
// "arb") that a translator loads to see a translation in progress in the
// running program. The loader fills AppL10n's custom texts, which show while
// the display mode is `custom`, and has the file watched so that each save
// shows at once.
#include <QString>
#include <functional>
#include <string>

#include "zuvi/api/utility/safe_callback.hpp"
#include "zuvi/result.hpp"

class QWidget;

// Has one file watched: after each change `callback` gets the file's whole
// text, on a thread of the watcher's. The program's is the device library's
// sub_file_change.
using FileWatch =
    std::function<void(std::string path, zuvi::api::utility::SafeCallbackString callback)>;

class CustomTranslationLoader {
 public:
  explicit CustomTranslationLoader(FileWatch watch);

  // Opens a file dialog for one .arb file and returns at once; a chosen file
  // is loaded as by load(), a cancelled dialog changes nothing.
  void pickAndLoad(std::function<void()> onLoaded, QWidget* parent = nullptr) const;

  // Loads the file at `path` into the custom texts, runs `onLoaded` and has
  // the file watched: every later save is loaded again on the UI thread and
  // runs `onLoaded` once more. A file that cannot be read or parsed changes
  // nothing and is not watched; the reason goes to standard output. False
  // when nothing was loaded.
  bool load(const QString& path, std::function<void()> onLoaded) const;

  // Replaces the custom texts by the members of a custom translation file's
  // text. Members whose name begins with "@@" are skipped; a value that is no
  // JSON string is kept in its JSON form; a backslash followed by n becomes a
  // line feed; of a name that stands twice the later value counts. When the
  // text is no JSON object the texts stay as they were and the reason is
  // returned.
  static zuvi::Result<void, QString> fillMap(const QString& text);

 private:
  FileWatch watch_;
};
