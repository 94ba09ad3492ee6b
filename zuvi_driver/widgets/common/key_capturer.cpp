// The key capturer of popup_windows.hpp.
#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/l10n_wrap.hpp"
#include "services/state/state_data.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/common/physical_key_names.hpp"
#include "widgets/common/popup_windows.hpp"

namespace {

constexpr int kBoxWidth = 360;
constexpr int kBoxHeight = 160;
constexpr int kBoxRadius = 10;

// The box in the middle of the window; while it is open, it is also the
// application's key and pointer filter.
class KeyCapturerBox final : public QWidget {
 public:
  // Builds the box as a child of `window` and starts capturing at once. A pressed key goes through
  // eventFilter into current_, whose listener puts its name on the label; the owner hears nothing
  // until close() hands over the answer.
  KeyCapturerBox(QWidget* window, int initialKey, std::function<void(std::optional<int>)> done)
      : QWidget(window), current_(initialKey), done_(std::move(done)) {
    setObjectName(QStringLiteral("keyCapturer"));
    setFixedSize(kBoxWidth, kBoxHeight);
    QFont font = this->font();
    font.setPixelSize(ui::kTypeTitle);
    font.setWeight(QFont::Medium);
    setFont(font);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(withOpacity(Themes::active().colors.shadow, 0.3));
    setGraphicsEffect(shadow);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ui::kSpaceM, ui::kSpaceM, ui::kSpaceM, ui::kSpaceM);
    auto* prompt = new QLabel(AppL10n::of().key_capture_prompt());
    prompt->setAlignment(Qt::AlignCenter);
    keyName_ = new QLabel;
    keyName_->setObjectName(QStringLiteral("capturedKeyName"));
    keyName_->setAlignment(Qt::AlignCenter);
    column->addWidget(prompt);
    column->addWidget(keyName_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = makeButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("ok"));
    auto* cancel = makeButton(AppL10n::of().cancel());
    cancel->setObjectName(QStringLiteral("cancel"));
    // A key press is the capturer's; buttons take no keyboard focus.
    ok->setFocusPolicy(Qt::NoFocus);
    cancel->setFocusPolicy(Qt::NoFocus);
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addStretch();
    column->addLayout(row);
    // current_ starts with initialKey and is only ever set to a number, so it can be dereferenced;
    // OK without a key press answers initialKey.
    connect(ok, &QPushButton::clicked, this, [this] { close(*current_.value()); });
    connect(cancel, &QPushButton::clicked, this, [this] { close(std::nullopt); });

    listener_ = current_.listen([this](const std::optional<int>& key) { showKey(key.value_or(0)); });
    window->installEventFilter(this);
    // On the application, the filter sees key and pointer events before the widget they are meant
    // for.
    qApp->installEventFilter(this);
    center();
    show();
    raise();
  }

  ~KeyCapturerBox() override {
    // The listener's lambda uses this box, so it is cancelled before the members go.
    listener_->cancel();
    qApp->removeEventFilter(this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Themes::active().colors.surface);
    p.drawRoundedRect(rect(), kBoxRadius, kBoxRadius);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // After an answer the box lives on until the event loop deletes it; it must swallow nothing
    // then.
    if (closed_) return false;
    switch (event->type()) {
      case QEvent::Resize:
        if (watched == parentWidget()) center();
        return false;
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const auto usage = keyboardUsageOfScanCode(key->nativeScanCode());
        if (!usage) return false;  // another usage page: not handled
        if (event->type() == QEvent::ShortcutOverride) {
          // Qt asks this before it treats a key as a shortcut; accepting makes it send the
          // KeyPress that is captured below.
          event->accept();  // a key press, not a shortcut
          return true;
        }
        // A held key counts once; its repeats are swallowed as well.
        if (!key->isAutoRepeat()) current_.set(int(*usage));
        return true;
      }
      case QEvent::MouseButtonRelease:
        // A release outside the box cancels; returning false still lets the event go on to the
        // widget under the pointer.
        if (!rect().contains(mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint())))
          close(std::nullopt);
        return false;
      case QEvent::Wheel:
        if (!rect().contains(mapFromGlobal(static_cast<QWheelEvent*>(event)->globalPosition().toPoint())))
          close(std::nullopt);
        return false;
      default:
        return false;
    }
  }

 private:
  void center() {
    const QSize window = parentWidget()->size();
    // Relative to the window: in one of 800 x 600 the box goes to (220, 220).
    move(window.width() / 2 - kBoxWidth / 2, window.height() / 2 - kBoxHeight / 2);
  }

  void showKey(int key) { keyName_->setText(physicalKeyName(std::uint32_t(key)).value_or(QStringLiteral("Press a key"))); }

  // Ends the capture once: later calls return at the flag. The filters go before done_ runs, so
  // the owner may open another capturer from it. Deletion waits for the event loop because the
  // call comes from the box's own button or event filter.
  void close(std::optional<int> answer) {
    if (closed_) return;
    closed_ = true;
    qApp->removeEventFilter(this);
    parentWidget()->removeEventFilter(this);
    hide();
    deleteLater();
    if (done_) done_(answer);
  }

  StateData<int> current_;
  StateData<int>::Listener listener_;
  std::function<void(std::optional<int>)> done_;
  QLabel* keyName_;
  bool closed_ = false;
};

}  // namespace

// Takes the top-level window of `parent`, so the box is centred on all of it. The box deletes
// itself after the answer; a plain pointer kept longer dangles.
QWidget* showTransparentKeyCapturer(QWidget* parent, int initialKey, std::function<void(std::optional<int>)> done) {
  return new KeyCapturerBox(parent->window(), initialKey, std::move(done));
}
