#pragma once
// How the image lists lay out a store's pictures, widget-free.
#include <QSize>
#include <QString>
#include <QtGlobal>

namespace image_list_layout {

// The narrowest item of a list.
inline constexpr int kMinItemWidth = 125;

// The size a picture of `picture` pixels is shown at in a list column
// `available` wide: its own size, or narrowed to available - 20 with its
// height in proportion. Pictures are never enlarged.
QSize shownSize(QSize picture, int available);
// The width of the item of a picture `pictureWidth` wide.
int itemWidth(int pictureWidth, int available);
// `bytes` as a share of `capacity`: "12.34%".
QString shareOf(qint64 bytes, qint64 capacity);
// The store's fill level, 0 to 1 (more than 1 before its capacity is known).
double fillLevel(qint64 used, qint64 capacity);

}  // namespace image_list_layout
