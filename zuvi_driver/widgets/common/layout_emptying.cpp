/*
 * Takes item 0 until the layout is empty; deleting an item leaves its widget alive.
 */
#include "widgets/common/layout_emptying.hpp"

#include <QLayout>
#include <QWidget>

void emptyLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* old = item->widget()) {
      old->hide();
      old->setParent(nullptr);
      old->deleteLater();
    }
    delete item;
  }
}
