/*
 * Computes sizes and fill figures from plain numbers, with capacities raised to at least 1 so that
 * no division is by zero.
 */
#include "logic/image_list/image_list_layout.hpp"

#include <algorithm>

namespace image_list_layout {

QSize shownSize(QSize picture, int available) {
  const int room = available - 20;
  if (picture.width() < room || picture.width() <= 0) return picture;
  // A 400 x 200 picture with 220 available becomes 200 x 100.
  return {room, std::max(1, int(double(picture.height()) * room / picture.width()))};
}

int itemWidth(int pictureWidth, int available) {
  return std::max(std::min(pictureWidth + 30, available), kMinItemWidth);
}

QString shareOf(qint64 bytes, qint64 capacity) {
  return QString::number(100.0 * double(bytes) / double(std::max<qint64>(capacity, 1)), 'f', 2) + QLatin1Char('%');
}

double fillLevel(qint64 used, qint64 capacity) { return double(used) / double(std::max<qint64>(capacity, 1)); }

}  // namespace image_list_layout
