#include "widgets/common/password_edit.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>

#include "themes/ui_metrics.hpp"

namespace {

// Hides each password character behind a "•".
class BulletPasswordStyle final : public QProxyStyle {
 public:
  explicit BulletPasswordStyle(QObject* owner) { setParent(owner); }
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* answer) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return 0x2022;
    return QProxyStyle::styleHint(hint, option, widget, answer);
  }
};

}  // namespace

QLineEdit* makePasswordEdit(const QString& objectName) {
  auto* edit = new QLineEdit;
  edit->setObjectName(objectName);
  edit->setEchoMode(QLineEdit::Password);
  edit->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  edit->setStyle(new BulletPasswordStyle(edit));
  return edit;
}

QLabel* smallText(const QString& text, const QColor& color) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPixelSize(ui::kTypeCaption);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}
