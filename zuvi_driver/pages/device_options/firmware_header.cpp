/*
 * Builds the version label and the two upgrade buttons once, then fills in their texts and marks
 * on each refresh. The buttons have no text until refresh has run. Whether they stand beside or
 * under the version depends on both the texts and the width, so refresh and resizeEvent each end
 * in placeButtons. A click hands the channel and the button's current text to the callback and
 * changes nothing here.
 */
#include "pages/device_options/firmware_header.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

#include "l10n/l10n_wrap.hpp"
#include "services/firmware/firmware_version.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/icons.hpp"
#include "widgets/common/text_width.hpp"
#include "widgets/common/themed_button.hpp"

namespace {

constexpr int kVersionTextSize = 24;
constexpr int kBadgeSide = 32;

// The label has no parent yet; it gets one when the constructor adds it to the button row. Its
// colour is fixed at creation, so a change of theme needs a new mark.
QLabel* newMark(const char* name) {
  auto* mark = new QLabel;
  mark->setObjectName(QString::fromLatin1(name));
  mark->setFixedSize(kBadgeSide, kBadgeSide);
  mark->setPixmap(appIcon(AppIcon::newReleases, Themes::active().colors.error).pixmap(kBadgeSide, kBadgeSide));
  return mark;
}

}  // namespace

FirmwareHeader::FirmwareHeader(std::function<void(FirmwareChannel, const QString&)> onUpgrade, QWidget* parent)
    : QFrame(parent),
      layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)),
      version_(new QLabel),
      buttons_(new QWidget),
      stable_(new ThemedButton(QString(), ButtonVariant::raised)),
      nightly_(new ThemedButton(QString(), ButtonVariant::raised)),
      stableMark_(newMark("stableNewMark")),
      nightlyMark_(newMark("nightlyNewMark")) {
  setObjectName(QStringLiteral("firmwareHeader"));
  layout_->setContentsMargins(ui::kSpaceM, ui::kSpaceM, ui::kSpaceM, ui::kSpaceM);
  layout_->setSpacing(ui::kSpaceM);

  version_->setObjectName(QStringLiteral("deviceFirmwareVersion"));
  version_->setTextFormat(Qt::PlainText);
  version_->setWordWrap(true);
  QFont large = version_->font();
  large.setPixelSize(kVersionTextSize);
  version_->setFont(large);
  QPalette ink = version_->palette();
  // paintEvent fills the box with secondaryContainer, so the text takes the colour that belongs on
  // it.
  ink.setColor(QPalette::WindowText, Themes::active().colors.onSecondaryContainer);
  version_->setPalette(ink);
  // The stretch of 1 gives the version text the spare width, while the buttons keep to their size
  // hint.
  layout_->addWidget(version_, 1);

  stable_->setObjectName(QStringLiteral("upgradeStable"));
  nightly_->setObjectName(QStringLiteral("upgradeNightly"));
  auto* row = new QHBoxLayout(buttons_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(ui::kSpaceS);
  // The leading stretch keeps the buttons at the right edge, also when the row lies under the
  // version text and spans the whole width.
  row->addStretch();
  for (auto [button, mark] : {std::pair{stable_, stableMark_}, std::pair{nightly_, nightlyMark_}}) {
    row->addWidget(button);
    row->addWidget(mark);
  }
  layout_->addWidget(buttons_);

  // The text is read at the click, not when the connection is made, so the callback gets the
  // version the button shows at that moment.
  connect(stable_, &QPushButton::clicked, this,
          [this, onUpgrade] { onUpgrade(FirmwareChannel::stable, stable_->text()); });
  connect(nightly_, &QPushButton::clicked, this,
          [this, onUpgrade] { onUpgrade(FirmwareChannel::nightly, nightly_->text()); });
}

void FirmwareHeader::refresh(const std::optional<device_options::DeviceInfo>& deviceInfo,
                             const device_options::FirmwareVersions& versions) {
  const AppL10n texts = AppL10n::of();
  // An unknown version is shown as version 0, the same fallback hasNewFirmware compares with.
  const std::uint16_t ver = deviceInfo ? deviceInfo->ver().value_or(0) : 0;
  version_->setText(texts.this_firmware_ver() + QLatin1Char(' ') + firmware_version::toStrVersion(ver));
  // `version` refers into the caller's `versions`, which outlives the loop the entries are made
  // for.
  struct Channel {
    ThemedButton* button;
    QLabel* mark;
    QString label;
    const std::optional<std::uint16_t>& version;
  };
  for (const Channel& c : {Channel{stable_, stableMark_, texts.upgrade_firmware_stable(), versions.stable},
                           Channel{nightly_, nightlyMark_, texts.upgrade_firmware_nightly(), versions.nightly}}) {
    c.button->setText(c.label + QLatin1Char(' ') +
                      device_options::firmwareVersionText(versions, c.version, texts.loading()));
    // Invalidates the size hint cached by the row's layout, so that placeButtons measures the
    // button with its new text.
    c.button->updateGeometry();
    c.mark->setVisible(device_options::hasNewFirmware(versions, c.version, deviceInfo));
  }
  // Comes last because the texts and the visible marks both change the width that is measured; a
  // hidden mark takes no room in the row.
  placeButtons();
}

void FirmwareHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Themes::active().colors.secondaryContainer);
  p.drawRoundedRect(QRectF(rect()), ui::kRadiusM, ui::kRadiusM);
}

void FirmwareHeader::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  placeButtons();
}

// Side by side while the version text keeps its one line beside the buttons;
// else the buttons go under it.
void FirmwareHeader::placeButtons() {
  const QMargins margins = layout_->contentsMargins();
  // The label wraps, so its size hint does not tell the width of one line; the text is measured
  // instead. With margins and spacing of 12, a text of 200 and buttons of 300, `needed` is 536:
  // side by side at a width of 536, stacked at 535.
  const int needed = margins.left() + textLineWidth(version_->text(), version_->fontMetrics()) +
                     layout_->spacing() + buttons_->sizeHint().width() + margins.right();
  const auto direction = needed <= width() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  // Set only on a change, since a new direction invalidates the layout and this runs on every
  // resize.
  if (layout_->direction() != direction) layout_->setDirection(direction);
}
