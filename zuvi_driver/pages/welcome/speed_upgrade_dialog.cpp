/*
 * Builds a heading, an explanation and a row of three buttons, and reports the choice through a
 * callback. The function returns as soon as the dialog is open, so the caller continues before any
 * answer exists. Both the buttons and the dialog's finished signal lead to one shared callback,
 * which the first of them uses up.
 */
#include "pages/welcome/speed_upgrade_dialog.hpp"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "l10n/l10n_wrap.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/dialog_support.hpp"

QDialog* showSpeedUpgradeDialog(QWidget* parent, std::function<void(SpeedUpgradeDialogAction)> done) {
  const AppL10n texts = AppL10n::of();
  auto* dialog = new QDialog;
  prepareDialog(dialog, parent);
  dialog->setObjectName(QStringLiteral("speedUpgradeDialog"));
  dialog->setWindowTitle(texts.switch_to_high_speed());
  dialog->setMinimumWidth(420);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(ui::kSpaceL, ui::kSpaceL, ui::kSpaceL, ui::kSpaceL);
  column->setSpacing(ui::kSpaceM);
  auto* heading = new QLabel(texts.switch_to_high_speed());
  heading->setTextFormat(Qt::PlainText);
  QFont font = heading->font();
  font.setPixelSize(ui::kTypeHeadline);
  heading->setFont(font);
  column->addWidget(heading);
  auto* tip = new QLabel(texts.switch_to_high_speed_tip());
  tip->setTextFormat(Qt::PlainText);
  tip->setWordWrap(true);
  column->addWidget(tip);

  auto answer = std::make_shared<std::function<void(SpeedUpgradeDialogAction)>>(std::move(done));
  // Each button handler and the finished handler hold a copy of this lambda, but all copies share
  // one function through the pointer. It is emptied before it is called, so a second reply, even
  // one made from inside the callback, finds nothing to call.
  auto reply = [answer](SpeedUpgradeDialogAction action) {
    if (auto call = std::exchange(*answer, nullptr)) call(action);
  };
  auto* row = new QHBoxLayout;
  row->addStretch();
  const std::pair<const char*, SpeedUpgradeDialogAction> buttons[] = {
      {"dontAskAgain", SpeedUpgradeDialogAction::dontShowAgain},
      {"notNow", SpeedUpgradeDialogAction::cancel},
      {"switchSpeed", SpeedUpgradeDialogAction::upgrade},
  };
  const QString labels[] = {texts.usb_speed_tip_do_not_ask_again(), texts.usb_speed_tip_not_now(),
                            texts.usb_speed_tip_switch()};
  for (int i = 0; i < 3; ++i) {
    auto* button = makeButton(labels[i], ButtonVariant::text);
    button->setObjectName(QString::fromLatin1(buttons[i].first));
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, reply, action = buttons[i].second] {
      // The reply must come before accept(): accepting emits finished, whose handler would
      // otherwise answer cancel first and swallow the button's action.
      reply(action);
      dialog->accept();
    });
    row->addWidget(button);
  }
  column->addLayout(row);
  QObject::connect(dialog, &QDialog::finished, dialog, [reply] { reply(SpeedUpgradeDialogAction::cancel); });
  dialog->open();
  return dialog;
}
