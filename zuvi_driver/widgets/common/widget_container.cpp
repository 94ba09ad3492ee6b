#include "widgets/common/widget_container.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextDocument>

#include "themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/icons.hpp"

namespace {
constexpr int kInfoIcon = 20;
}

WidgetContainer::WidgetContainer(std::vector<Child> children, std::optional<int> width, int height,
                                 QWidget* parent)
    : QWidget(parent) {
  if (width) {
    setFixedSize(*width, height);
  } else {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  for (auto& [child, at] : children) place(child, at);
}

void WidgetContainer::place(QWidget* child, QPoint at) {
  child->setParent(this);
  child->move(at);
  child->show();
}

void WidgetContainer::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), Themes::active().colors.surfaceContainer);
}

QWidget* WidgetContainer::buildHeader(QWidget* panel, QPoint offset, const QString& title,
                                      const std::optional<QString>& tooltip) {
  auto* header = new QWidget(panel);
  header->setObjectName(QStringLiteral("panelHeader"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(ui::kSpaceS);
  auto* text = new QLabel(title);
  text->setTextFormat(Qt::PlainText);
  QFont bold = text->font();
  bold.setPixelSize(ui::kTypeTitle);
  bold.setBold(true);
  text->setFont(bold);
  QPalette palette = text->palette();
  palette.setColor(QPalette::WindowText, Themes::active().colors.onSurface);
  text->setPalette(palette);
  row->addWidget(text);
  if (tooltip) {
    auto* info = new QLabel;
    info->setObjectName(QStringLiteral("headerInfo"));
    info->setPixmap(appIcon(AppIcon::info, Themes::active().colors.onSurfaceVariant)
                        .pixmap(QSize(kInfoIcon, kInfoIcon), panel->devicePixelRatioF()));
    // The texts may come from a custom translation file: never markup.
    info->setToolTip(Qt::convertFromPlainText(*tooltip));
    row->addWidget(info);
  }
  header->adjustSize();
  header->move(offset);
  header->show();
  return header;
}
