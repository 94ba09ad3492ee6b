/*
 * Lays out one fixed-height row: the leading buttons, the title layout, the battery slot, the CPU
 * area and the actions. The constructor builds the containers, and the header, tabs, battery and
 * action widgets are put in later through the setters and slots. Button clicks go straight to the
 * two callbacks given at construction. The width calculation reads the live layout, so its answer
 * follows what has been added so far.
 */
#include "pages/configuration_frame/frame_bar.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "pages/configuration_frame/title_layout.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/icon_button.hpp"

namespace {
constexpr int kBackIcon = 24;
}

FrameBar::FrameBar(std::function<void()> onBack, std::function<void()> onMenu, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frameBar"));
  setFixedHeight(ui::kAppBarHeight + ui::kSpaceS);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(ui::kSpaceS, ui::kSpaceXs, ui::kSpaceM, ui::kSpaceXs);
  row->setSpacing(ui::kSpaceXs);

  auto* leading = new QWidget;
  // The fixed width keeps the title at the same place whether or not the menu button is shown.
  leading->setFixedWidth(kLeadingWidth);
  auto* leadingRow = new QHBoxLayout(leading);
  leadingRow->setContentsMargins(0, 0, 0, 0);
  leadingRow->setSpacing(0);
  back_ = new IconButton(AppIcon::arrowBack, kBackIcon);
  back_->setObjectName(QStringLiteral("backButton"));
  connect(back_, &QAbstractButton::clicked, this, [onBack = std::move(onBack)] { onBack(); });
  menu_ = new IconButton(AppIcon::menu, kBackIcon);
  menu_->setObjectName(QStringLiteral("menuButton"));
  menu_->setFocusPolicy(Qt::NoFocus);
  connect(menu_, &QAbstractButton::clicked, this, [onMenu = std::move(onMenu)] { onMenu(); });
  leadingRow->addWidget(back_);
  leadingRow->addWidget(menu_);
  leadingRow->addStretch(1);
  row->addWidget(leading);

  title_ = new TitleLayout;
  title_->setContentsMargins(0, 0, 0, 0);
  title_->setSpacing(ui::kSpaceXs);
  // Stretch 1 gives the title row the spare width, and the rows after it stay at their own size.
  row->addLayout(title_, 1);

  battery_ = new QHBoxLayout;
  battery_->setContentsMargins(0, 0, 0, 0);
  row->addLayout(battery_);

  cpuArea_ = new QWidget;
  auto* cpuRow = new QHBoxLayout(cpuArea_);
  cpuRow->setContentsMargins(ui::kSpaceM, 0, ui::kSpaceS, 0);
  cpu_ = new QLabel;
  cpu_->setObjectName(QStringLiteral("cpuUsage"));
  cpu_->setTextFormat(Qt::PlainText);
  cpuRow->addWidget(cpu_);
  row->addWidget(cpuArea_);

  actions_ = new QHBoxLayout;
  actions_->setSpacing(ui::kSpaceXs);
  row->addLayout(actions_);
}

// Starts from the layout's minimum and takes off the wide-only parts. With a minimum of 700, a CPU
// area of 90, spacing 4, and a title row of 400 whose header needs 150, it gives 700 - 94 - 250 =
// 356.
int FrameBar::narrowMinimumWidth() const {
  int width = layout()->minimumSize().width();
  // A hidden widget takes no room in the layout, so its width and the one spacing beside it come
  // off only when it is not hidden.
  if (!cpuArea_->isHidden()) width -= cpuArea_->minimumSizeHint().width() + layout()->spacing();
  return width - (title_->minimumSize().width() - title_->headerMinimumWidth());
}

void FrameBar::setHeader(QWidget* header) { title_->setHeader(header); }

void FrameBar::setTabs(QWidget* tabs) { title_->addWidget(tabs); }

void FrameBar::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Themes::active().colors.surface); }
