#include "widgets/page/page_scroll_area.hpp"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace {

class PageScrollArea final : public QScrollArea {
 public:
  PageScrollArea() {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Scrolled back up, the content gives back the room kept below.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { keepEnd(); });
  }

 protected:
  bool event(QEvent* event) override {
    // The content asks for another height: the room it gives up below what
    // shows is kept before the scroll range is cut to the new height.
    if (event->type() == QEvent::LayoutRequest) keepEnd();
    return QScrollArea::event(event);
  }

  void resizeEvent(QResizeEvent* event) override {
    // A window made taller shows more of the content instead of room.
    if (widget()) widget()->setMinimumHeight(0);
    QScrollArea::resizeEvent(event);
  }

 private:
  // The content's height without any room kept, as the area would give it.
  int naturalHeight() const {
    QWidget* content = widget();
    const bool forWidth =
        content->layout() ? content->layout()->hasHeightForWidth() : content->sizePolicy().hasHeightForWidth();
    const bool shrinks = content->sizePolicy().verticalPolicy() & QSizePolicy::ShrinkFlag;
    const int least = shrinks ? content->minimumSizeHint().height()
                              : std::max(content->sizeHint().height(), content->minimumSizeHint().height());
    return forWidth ? std::max(least, content->heightForWidth(content->width())) : least;
  }

  // Keeps the content as high as what shows of it reaches, so that what
  // shows stays where it stands; what the content needs beyond that is its
  // own.
  void keepEnd() {
    QWidget* content = widget();
    if (!content) return;
    const int reached = verticalScrollBar()->value() + viewport()->height();
    const int kept = verticalScrollBar()->value() > 0 && naturalHeight() < reached ? reached : 0;
    if (content->minimumHeight() != kept) content->setMinimumHeight(kept);
  }
};

}  // namespace

QScrollArea* newPageScrollArea() { return new PageScrollArea; }
