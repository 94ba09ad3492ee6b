#pragma once
// The error of the image record encoder and whole-record decoder: a message
// and optional details. what() gives the text form
// "ImageCodecException: <message>[ (<details>)]".
#include <QString>
#include <optional>
#include <stdexcept>

class ImageCodecException : public std::runtime_error {
 public:
  explicit ImageCodecException(const QString& message, std::optional<QString> details = std::nullopt);

  const QString& message() const { return message_; }
  const std::optional<QString>& details() const { return details_; }

 private:
  QString message_;
  std::optional<QString> details_;
};
