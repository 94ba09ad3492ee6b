#include "widgets/common/single_key_capture.hpp"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTextDocument>
#include <QVBoxLayout>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "themes/themes.hpp"
#include "widgets/common/icons.hpp"
#include "widgets/common/outlined_field.hpp"
#include "widgets/common/physical_key_names.hpp"
#include "widgets/common/popup_windows.hpp"

namespace {
constexpr int kFieldWidth = 160;
}  // namespace

SingleKeyCapture::SingleKeyCapture(int keyCode, const QString& label, std::function<void(int)> onChanged,
                                   QWidget* parent)
    : QWidget(parent), keyCode_(keyCode), onChanged_(std::move(onChanged)), field_(new QLineEdit) {
  setFixedWidth(kFieldWidth);
  field_->setObjectName(QStringLiteral("singleKeyField"));
  field_->setReadOnly(true);
  // Clicked, never typed in: no caret, no selection, no focus outline.
  field_->setFocusPolicy(Qt::NoFocus);
  field_->setContextMenuPolicy(Qt::NoContextMenu);
  field_->setCursor(Qt::PointingHandCursor);
  field_->setText(physicalKeyName(std::uint32_t(keyCode)).value_or(QString()));
  field_->installEventFilter(this);
  icon_ = field_->addAction(QIcon(), QLineEdit::TrailingPosition);
  connect(icon_, &QAction::triggered, this, &SingleKeyCapture::capture);
  recolorIcon();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new OutlinedField(label, field_));

  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &SingleKeyCapture::retranslate);
  retranslate();
}

void SingleKeyCapture::capture() {
  // The capturer answers later; the owner may have let this field go by then.
  showTransparentKeyCapturer(this, keyCode_, [field = QPointer<SingleKeyCapture>(this)](std::optional<int> key) {
    if (key && field && field->onChanged_) field->onChanged_(*key);
  });
}

bool SingleKeyCapture::eventFilter(QObject* watched, QEvent* event) {
  if (watched != field_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      return true;  // the text is not selected
    case QEvent::MouseButtonRelease: {
      // On the release: the capturer closes when a button is released outside
      // it, and it is not open yet for this one.
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && field_->rect().contains(mouse->position().toPoint())) capture();
      return true;
    }
    default:
      return QWidget::eventFilter(watched, event);
  }
}

void SingleKeyCapture::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) recolorIcon();
  QWidget::changeEvent(event);
}

void SingleKeyCapture::retranslate() {
  try {
    setToolTip(Qt::convertFromPlainText(AppL10n::of().click_to_set_key()));
  } catch (const NoLanguageTable&) {
    // A language change while the program closes: the texts are gone already.
  }
}

void SingleKeyCapture::recolorIcon() {
  icon_->setIcon(appIcon(AppIcon::keyboard, Themes::active().colors.onSurfaceVariant));
}
