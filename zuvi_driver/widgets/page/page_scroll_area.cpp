#include "widgets/page/page_scroll_area.hpp"

#include <QScrollArea>

QScrollArea* newPageScrollArea() {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return scroll;
}
