/*
 * Lays out a title row whose back button is created on the first setBackAction call, and paints
 * the background from the theme active at each repaint.
 */
#include "widgets/app_bar/app_bar.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/icon_button.hpp"

AppBar::AppBar(QWidget* parent) : QWidget(parent), row_(new QHBoxLayout(this)), title_(new QLabel) {
  setObjectName(QStringLiteral("appBar"));
  setFixedHeight(ui::kAppBarHeight + ui::kSpaceS);
  row_->setContentsMargins(ui::kSpaceS, ui::kSpaceXs, ui::kSpaceM, ui::kSpaceXs);
  row_->setSpacing(ui::kSpaceXs);
  title_->setObjectName(QStringLiteral("appBarTitle"));
  title_->setTextFormat(Qt::PlainText);
  QFont font = title_->font();
  font.setPixelSize(ui::kTypeHeadline);
  title_->setFont(font);
  row_->addSpacing(ui::kSpaceS);
  row_->addWidget(title_);
  // The stretch takes the spare width, so widgets that addAction appends after it sit at the right
  // end.
  row_->addStretch(1);
}

void AppBar::setTitle(const QString& title) { title_->setText(title); }

void AppBar::setBackAction(std::function<void()> back) {
  if (!back_) {
    back_ = new IconButton(AppIcon::arrowBack, 24);
    back_->setObjectName(QStringLiteral("backButton"));
    row_->insertWidget(0, back_);
  }
  // Drops the handler of an earlier call; otherwise one click would run both the old and the new
  // callback.
  back_->disconnect();
  connect(back_, &IconButton::clicked, this, [back = std::move(back)] { back(); });
}

void AppBar::addAction(QWidget* action) { row_->addWidget(action); }

void AppBar::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Themes::active().colors.surface); }
