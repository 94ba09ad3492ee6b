/*
 * Places a fixed-width box with two buttons over a screen's lower right corner. An event filter on
 * the screen and on the optional widget below repositions it, while L10nScope's changed signal
 * updates the mode label and visibility through refresh. A click on the mode button only steps the
 * mode and leaves the label to that signal.
 */
#include "widgets/app_bar/translator_buttons.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include "l10n/l10n_scope.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/app_bar/app_bar_actions.hpp"
#include "widgets/common/themed_button.hpp"

namespace {
constexpr int kBoxWidth = 180;

QString modeLabel() {
  switch (AppSettings::l10nMode) {
    case L10nMode::keyStr: return QStringLiteral("Key");
    case L10nMode::custom: return QStringLiteral("Custom");
    case L10nMode::original: break;
  }
  return QStringLiteral("Original");
}
}  // namespace

TranslatorButtons::TranslatorButtons(QWidget* screen, QWidget* below) : QWidget(screen), below_(below) {
  setObjectName(QStringLiteral("translatorButtons"));
  setFixedWidth(kBoxWidth);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(ui::kSpaceS);
  row->addStretch();
  // The labels are the translator's own and are never translated.
  mode_ = new ThemedButton(QString(), ButtonVariant::raised, /*compact=*/true);
  mode_->setObjectName(QStringLiteral("displayModeButton"));
  load_ = new ThemedButton(QStringLiteral("Load"), ButtonVariant::raised, /*compact=*/true);
  load_->setObjectName(QStringLiteral("loadTranslationButton"));
  row->addWidget(mode_);
  row->addWidget(load_);
  connect(mode_, &QPushButton::clicked, this, [] { app_bar_actions::nextDisplayMode(); });
  connect(load_, &QPushButton::clicked, this, [screen] { app_bar_actions::loadCustomTranslations(screen); });
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, [this] { refresh(); });
  screen->installEventFilter(this);
  if (below_) below_->installEventFilter(this);
  refresh();
}

bool TranslatorButtons::eventFilter(QObject* watched, QEvent* event) {
  // A move counts only for below_, since place works in the screen's own coordinates, which moving
  // the screen does not alter.
  const bool moved = event->type() == QEvent::Resize || (watched == below_ && event->type() == QEvent::Move);
  if (moved && (watched == parentWidget() || watched == below_)) place();
  return QWidget::eventFilter(watched, event);
}

void TranslatorButtons::refresh() {
  mode_->setText(modeLabel());
  setVisible(AppSettings::enableL10nDev);
  place();
}

void TranslatorButtons::place() {
  // Sizes the box first, because both coordinates of the move depend on its width and height.
  adjustSize();
  const QWidget* screen = parentWidget();
  // mapTo needs screen to be an ancestor of below_. With below_ at y 500, the box ends kSpaceS
  // above 500.
  const int bottom = below_ ? below_->mapTo(screen, QPoint(0, 0)).y() - ui::kSpaceS : screen->height() - ui::kSpaceM;
  move(screen->width() - width() - ui::kSpaceM, bottom - height());
  raise();
}
