/*
 * Makes a password line whose mask character comes from a proxy style of its own, whatever the
 * platform's style would choose.
 */
#include "widgets/common/password_edit.hpp"

#include <QLineEdit>
#include <QProxyStyle>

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
  // setStyle() takes no ownership, so the edit is also passed as the style's parent and deletes it
  // when it goes.
  edit->setStyle(new BulletPasswordStyle(edit));
  return edit;
}
