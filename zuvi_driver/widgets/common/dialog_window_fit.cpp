#include "widgets/common/dialog_window_fit.hpp"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QResizeEvent>

namespace {

// Lives as the dialog's child: it goes with the dialog.
class WindowFit final : public QObject {
 public:
  WindowFit(QDialog* dialog, QWidget* window) : QObject(dialog), dialog_(dialog), window_(window) {
    dialog->installEventFilter(this);
    window->installEventFilter(this);
  }

  void setAsked(dialog_window_fit::Asked asked) { askedFor_ = std::move(asked); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!window_) return false;
    if (watched == window_ && event->type() == QEvent::Resize && dialog_->isVisible()) {
      fit();
    } else if (watched == dialog_ && event->type() == QEvent::Show) {
      opened_ = dialog_->size();
      fit();
    } else if (watched == dialog_ && event->type() == QEvent::Resize && dialog_->isVisible()) {
      // A size the dialog took by itself is the one it asks for from now on.
      const QSize size = static_cast<QResizeEvent*>(event)->size();
      if (size != set_) {
        opened_ = size;
        fit();
      }
    }
    return false;
  }

 private:
  void fit() {
    const int margin = dialog_window_fit::kWindowMargin;
    // The window system's frame around the dialog takes its share of the
    // room too.
    QRect frame = dialog_->frameGeometry();
    const QSize frameExtra = frame.size() - dialog_->size();
    const QSize room = window_->size() - QSize(2 * margin, 2 * margin) - frameExtra;
    const QSize asked = askedFor_ ? askedFor_(room) : opened_;
    const QSize size = asked.boundedTo(room).expandedTo(dialog_->minimumSize());
    frame.setSize(size + frameExtra);
    if (size != dialog_->size()) {
      set_ = size;
      dialog_->resize(size);
    }
    frame.moveCenter(window_->frameGeometry().center());
    if (frame.topLeft() != dialog_->frameGeometry().topLeft()) dialog_->move(frame.topLeft());
  }

  QDialog* dialog_;
  QPointer<QWidget> window_;
  dialog_window_fit::Asked askedFor_;
  QSize opened_;  // the size the dialog opened at or took by itself
  QSize set_;     // the last size given here
};

}  // namespace

namespace dialog_window_fit {

void follow(QDialog* dialog, Asked asked) {
  QWidget* window = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
  if (!window) return;
  WindowFit* fit = nullptr;
  for (QObject* child : dialog->children())
    if (auto* found = dynamic_cast<WindowFit*>(child)) fit = found;
  if (!fit) fit = new WindowFit(dialog, window);
  fit->setAsked(std::move(asked));
}

}  // namespace dialog_window_fit
