/*
 * Shows a temporary label as a direct child of the given screen, found again by its object name.
 * showShortMessage() first schedules the labels already there for deletion, then makes the new one
 * and starts its timer. The label watches its screen's resize events and places itself anew on
 * each.
 */
#include "widgets/common/short_message.hpp"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <algorithm>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

namespace {

constexpr const char* kObjectName = "shortMessage";
constexpr int kMaxWidth = 560;

// Keeps the message at the bottom centre of its screen as the screen resizes.
class ShortMessage final : public QLabel {
 public:
  ShortMessage(QWidget* screen, const QString& text, ShortMessageRole role) : QLabel(screen) {
    setObjectName(QString::fromLatin1(kObjectName));
    setTextFormat(Qt::PlainText);
    setText(text);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    const auto& colors = Themes::active().colors;
    const bool error = role == ShortMessageRole::error;
    setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border-radius: %3px; padding: 14px 24px; }")
                      .arg((error ? colors.error : colors.inverseSurface).name(),
                           (error ? colors.onError : colors.onInverseSurface).name())
                      .arg(ui::kRadiusS));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    screen->installEventFilter(this);
    // The first placement can't wait for a resize, which may never come while the message is
    // shown.
    place();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    // The event is only observed; returning true would keep the resize from the screen itself.
    return false;
  }

 private:
  void place() {
    QWidget* screen = parentWidget();
    const int width = std::min(kMaxWidth, screen->width() - 2 * ui::kSpaceM);
    // The width is fixed before adjustSize(), so that the height fits the text as wrapped at that
    // width. A screen narrower than its two margins would give a negative width, hence the floor
    // of 0.
    setFixedWidth(std::max(width, 0));
    adjustSize();
    move((screen->width() - this->width()) / 2, screen->height() - height() - ui::kSpaceM);
    raise();
  }
};

}  // namespace

QLabel* showShortMessage(QWidget* screen, const QString& text, int milliseconds, ShortMessageRole role) {
  // Deletion waits for the event loop, so an old message can still exist beside the new one for a
  // moment; the new one is raised above it.
  for (QLabel* shown : screen->findChildren<QLabel*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly))
    shown->deleteLater();
  auto* message = new ShortMessage(screen, text, role);
  message->show();
  // With the message as its context the timer does nothing if the message is gone earlier,
  // replaced or deleted with its screen.
  QTimer::singleShot(milliseconds, message, &QObject::deleteLater);
  return message;
}
