#include "widgets/app_bar/app_bar.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/icons.hpp"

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
  row_->addStretch(1);
}

void AppBar::setTitle(const QString& title) { title_->setText(title); }

void AppBar::setBackAction(std::function<void()> back) {
  if (!back_) {
    back_ = new QToolButton;
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setIconSize(QSize(24, 24));
    back_->setFixedSize(ui::kControlHeight, ui::kControlHeight);
    back_->setIcon(appIcon(AppIcon::arrowBack, Themes::active().colors.onSurface));
    row_->insertWidget(0, back_);
  }
  back_->disconnect();
  connect(back_, &QToolButton::clicked, this, [back = std::move(back)] { back(); });
}

void AppBar::addAction(QWidget* action) { row_->addWidget(action); }

void AppBar::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Themes::active().colors.surface); }

void AppBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange && back_)
    back_->setIcon(appIcon(AppIcon::arrowBack, Themes::active().colors.onSurface));
  QWidget::changeEvent(event);
}
