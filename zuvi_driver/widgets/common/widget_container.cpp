#include "widgets/common/widget_container.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextDocument>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/icons.hpp"
#include "widgets/common/text_width.hpp"

namespace {

constexpr int kInfoIcon = 20;

// The information icon of a header, redrawn with each theme.
class InfoIcon final : public QLabel {
 public:
  InfoIcon() { refresh(); }

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::PaletteChange) refresh();
    QLabel::changeEvent(event);
  }

 private:
  void refresh() {
    setPixmap(appIcon(AppIcon::info, Themes::active().colors.onSurfaceVariant)
                  .pixmap(QSize(kInfoIcon, kInfoIcon), devicePixelRatioF()));
  }
};

}  // namespace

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
  // Children without a size of their own take the size they ask for, also
  // when that changes (their font comes with the window's theme).
  if (!child->testAttribute(Qt::WA_Resized)) {
    autoSized_.emplace_back(child);
    child->adjustSize();
  }
  child->move(at);
  child->show();
}

bool WidgetContainer::event(QEvent* event) {
  // A child's wish for another size reaches a parent without a layout here.
  if (event->type() == QEvent::LayoutRequest)
    for (const auto& child : autoSized_)
      if (child) child->adjustSize();
  return QWidget::event(event);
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
  // The palette's window text is the scheme's on-surface colour.
  row->addWidget(text, 0, Qt::AlignTop);
  int room = QWIDGETSIZE_MAX;
  // A panel of a fixed width keeps the title within it, as far from its
  // right edge as from its left: a longer title breaks between its words.
  if (panel->minimumWidth() == panel->maximumWidth()) room = panel->maximumWidth() - 2 * offset.x();
  if (tooltip) {
    auto* info = new InfoIcon;
    info->setObjectName(QStringLiteral("headerInfo"));
    // The texts may come from a custom translation file: never markup.
    info->setToolTip(Qt::convertFromPlainText(*tooltip));
    row->addWidget(info, 0, Qt::AlignTop);
    room -= kInfoIcon + row->spacing();
  }
  text->setWordWrap(true);
  const int width = wrappedLabelWidth(text, room);
  text->setFixedSize(width, text->heightForWidth(width));
  if (auto* container = dynamic_cast<WidgetContainer*>(panel)) {
    container->place(header, offset);
  } else {
    header->adjustSize();
    header->move(offset);
    header->show();
  }
  return header;
}
