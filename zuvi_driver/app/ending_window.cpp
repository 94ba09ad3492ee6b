/*
 * Builds a small themed window with a busy sign beside plain text lines, which the wait at the
 * program's end refreshes again and again. Each call of show() replaces the whole text, refits the
 * window and raises it if hidden. Nothing here ends the wait or closes the window: the caller does
 * both.
 */
#include "app/ending_window.hpp"

#include <QHBoxLayout>
#include <QLabel>

#include "themes/app_theme.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/busy_indicator.hpp"

namespace {
constexpr int kBusySide = 24;
constexpr int kTextWidth = 420;
}  // namespace

EndingWindow::EndingWindow() {
  setObjectName(QStringLiteral("endingWindow"));
  setWindowTitle(QStringLiteral("Zuvi Device"));
  // Nothing to do in it but read: it goes by itself.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  if (const auto& theme = AppTheme::theme().value()) Themes::apply(this, *theme);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(ui::kSpaceL, ui::kSpaceL, ui::kSpaceL, ui::kSpaceL);
  row->setSpacing(ui::kSpaceM);
  busy_ = new BusyIndicator(kBusySide);
  row->addWidget(busy_, 0, Qt::AlignTop);
  lines_ = new QLabel;
  lines_->setObjectName(QStringLiteral("endingLines"));
  // Device names come from the devices: never markup.
  lines_->setTextFormat(Qt::PlainText);
  lines_->setWordWrap(true);
  // With the width fixed, a long device name wraps and adjustSize() only changes the height.
  lines_->setFixedWidth(kTextWidth);
  row->addWidget(lines_, 1);
}

void EndingWindow::show(const QStringList& lines, bool done) {
  lines_->setText(lines.join(QLatin1Char('\n')));
  busy_->setVisible(!done);
  adjustSize();
  // Qualified because the two-argument show() hides the base one.
  QWidget::show();
}

QString EndingWindow::text() const { return lines_->text(); }
