/*
 * Builds the what() text once, at construction, and keeps the message and details separately.
 */
#include "logic/img_codec/image_codec_exception.hpp"

namespace {
std::string textForm(const QString& message, const std::optional<QString>& details) {
  QString text = "ImageCodecException: " + message;
  if (details) text += " (" + *details + ")";
  return text.toStdString();
}
}  // namespace

// The base is initialised first, so textForm reads `details` before it is moved from.
ImageCodecException::ImageCodecException(const QString& message, std::optional<QString> details)
    : std::runtime_error(textForm(message, details)), message_(message), details_(std::move(details)) {}
