/*
 * Decodes the pixels to RGBA bytes first, then wraps those as an image.
 */
#include "logic/img_codec/bgr565.hpp"

#include "logic/img_codec/color_converter.hpp"
#include "logic/img_codec/picture.hpp"

QImage BGR565Image::fromMemory(QByteArrayView pixels, int width, int height) {
  return rgbaImage(ColorConverter::convertBGR565ToRGBA(pixels, width, height), width, height);
}
