#include "l10n/custom_translation_loader.hpp"

#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <optional>

#include "l10n/l10n_wrap.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/ui_thread.hpp"

namespace {

// Diagnostics go to standard output; the translator sees no message box.
void report(const QString& line) { logWarning(QStringLiteral("Custom translations: ") + line); }

std::optional<QString> decodeUtf8(QByteArrayView bytes) {
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = decoder(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

QString textForm(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Null:
      return QStringLiteral("null");
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
      return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
      return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:  // a number: whole numbers as their decimal digits
      return value.toVariant().toString();
  }
}

// Loads a file's content into the custom texts and runs onLoaded; false when
// the content was refused.
bool apply(const QString& path, QByteArrayView content, const std::function<void()>& onLoaded) {
  const auto text = decodeUtf8(content);
  if (!text) {
    report(path + QStringLiteral(" is not valid UTF-8; the previous texts stay"));
    return false;
  }
  const auto filled = CustomTranslationLoader::fillMap(*text);
  if (!filled) {
    report(path + QStringLiteral(": ") + filled.error() + QStringLiteral("; the previous texts stay"));
    return false;
  }
  if (onLoaded) onLoaded();
  return true;
}

}  // namespace

CustomTranslationLoader::CustomTranslationLoader(FileWatch watch) : watch_(std::move(watch)) {}

zuvi::Result<void, QString> CustomTranslationLoader::fillMap(const QString& text) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError)
    return zuvi::err(QStringLiteral("not valid JSON (%1 at byte %2)")
                         .arg(error.errorString())
                         .arg(error.offset));
  if (!document.isObject()) return zuvi::err(QStringLiteral("the file must hold one JSON object"));

  // QJsonObject keeps the later of two equal names.
  QHash<QString, QString> texts;
  const QJsonObject members = document.object();
  for (auto it = members.begin(); it != members.end(); ++it) {
    if (it.key().startsWith(QStringLiteral("@@"))) continue;
    texts.insert(it.key(), textForm(it.value()).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
  }
  AppL10n::customMap() = std::move(texts);
  return {};
}

bool CustomTranslationLoader::load(const QString& path, std::function<void()> onLoaded) const {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    report(QStringLiteral("cannot read ") + path + QStringLiteral(": ") + file.errorString());
    return false;
  }
  if (!apply(path, file.readAll(), onLoaded)) return false;

  // The watcher calls from its own thread; the reload runs on the UI thread,
  // where every reader of the custom texts runs. The answer only says that
  // the change was taken in, whether or not its content was accepted.
  auto reload = answerOnUi<std::string>([path, onLoaded](std::string content) {
    apply(path, content, onLoaded);
    return true;
  });
  watch_(QFile::encodeName(path).toStdString(),
         zuvi::api::utility::create_safe_callback_str(std::move(reload)));
  return true;
}

void CustomTranslationLoader::pickAndLoad(std::function<void()> onLoaded, QWidget* parent) const {
  auto* dialog = new QFileDialog(parent ? parent->window() : nullptr);
  dialog->setObjectName(QStringLiteral("customTranslationFileDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Themed like the window it belongs to.
  dialog->setAttribute(Qt::WA_WindowPropagation);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setNameFilter(QStringLiteral("*.arb"));
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                   [loader = *this, onLoaded = std::move(onLoaded)](const QString& path) {
                     loader.load(path, onLoaded);
                   });
  dialog->open();
}
