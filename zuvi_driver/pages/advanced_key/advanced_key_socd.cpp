/*
 * Edits one SOCD record in place and redraws from it. A click on a mode tile or the switch writes
 * the shared record first, then calls refresh(), which sets the tiles, the description and the
 * switch from what the record now holds, so the widgets keep no state of their own that could
 * drift. Done passes on that same object, while Delete passes a null pointer. Layout is by hand:
 * each resize runs placeParts(), which needs every child to exist already.
 */
#include "pages/advanced_key/advanced_key_socd.hpp"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/l10n_wrap.hpp"
#include "pages/advanced_key/key_options_with_button.hpp"
#include "pages/advanced_key/kinds.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/switch_button.hpp"
#include "widgets/common/widget_container.hpp"

namespace {

constexpr QSize kModeTile(430, 34);
constexpr int kModeTileGap = 14;
constexpr int kBlockGap = 20;
constexpr int kDescriptionWidth = 240;
constexpr int kWideBlock = 680;
constexpr int kNarrowBlock = 430;
constexpr int kHeaderTop = 25;
constexpr int kBlockTop = 100;
constexpr int kWideRowTop = 380;
constexpr int kNarrowRowTop = 480;
constexpr int kWideRowWidth = 480;
constexpr int kNarrowRowWidth = 420;
constexpr int kWideHeight = 460;
constexpr int kNarrowHeight = 560;
constexpr int kSwapIcon = 18;

// The label comes without a parent; the layout it is added to gives it one, and so an owner.
QLabel* boldLabel(const QString& text) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setWeight(QFont::Black);
  label->setFont(font);
  return label;
}

// One cleaning mode: a radio mark, the swap icon and the mode's name.
class ModeTile final : public QAbstractButton {
 public:
  ModeTile(int mode, const QString& name) {
    setObjectName(QStringLiteral("socdMode%1").arg(mode));
    setCheckable(true);
    // Tiles don't exclude each other by themselves. Clicking the checked tile briefly unchecks it,
    // and refresh() checks it again from the record.
    setAutoExclusive(false);
    setText(name);
    setFixedSize(kModeTile);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const ColorScheme& colors = Themes::active().colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colors.primaryContainer);
    p.drawRoundedRect(rect(), ui::kRadiusS, ui::kRadiusS);
    // The mark spans x 9 to 25, the icon 36 to 54, and the text starts at 62, so a larger icon
    // needs the text moved too.
    const QPointF mark(17, height() / 2.0);
    p.setPen(QPen(colors.onPrimaryContainer, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(mark, 8, 8);
    if (isChecked()) {
      p.setPen(Qt::NoPen);
      p.setBrush(colors.primary);
      p.drawEllipse(mark, 4.5, 4.5);
    }
    const QIcon swap = advanced_key::kindIcon(advanced_key::Kind::socd, colors.onPrimaryContainer);
    p.drawPixmap(36, (height() - kSwapIcon) / 2, swap.pixmap(QSize(kSwapIcon, kSwapIcon), devicePixelRatioF()));
    // The pen is set again because a checked tile has just left the painter without one, and text
    // drawn with no pen doesn't show.
    p.setPen(colors.onPrimaryContainer);
    p.drawText(rect().adjusted(62, 0, -ui::kSpaceS, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
  }
};

}  // namespace

AdvancedKeySOCD::AdvancedKeySOCD(std::shared_ptr<SOCD> info,
                                 std::function<void(std::shared_ptr<AdvancedKeyInfo>)> onResult, QWidget* parent)
    : QWidget(parent), info_(std::move(info)) {
  setObjectName(QStringLiteral("socdEditor"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMinimumWidth(kNarrowBlock + 2 * ui::kSpaceM);
  setFixedHeight(kWideHeight);
  const AppL10n l10n = AppL10n::of();
  header_ = WidgetContainer::buildHeader(this, QPoint(0, kHeaderTop),
                                         QStringLiteral("SOCD : ") + l10n.socd(), l10n.socd_intro());

  options_ = new QWidget(this);
  options_->setObjectName(QStringLiteral("socdModes"));
  auto* column = new QVBoxLayout(options_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kModeTileGap);
  column->addWidget(boldLabel(l10n.cleaning_behaviour()));
  // Tiles are added in mode order, so a tile's index in tiles_ is its mode number; refresh() and
  // modeTile() depend on this.
  for (int mode = 0; mode < advanced_key::kSocdModes; ++mode) {
    auto* tile = new ModeTile(mode, advanced_key::socdModeName(mode, l10n));
    connect(tile, &QAbstractButton::clicked, this, [this, mode] { chooseMode(mode); });
    column->addWidget(tile);
    tiles_.push_back(tile);
  }
  // Fixes the list's height now, as placeParts() puts the stacked description below it by that
  // height.
  options_->adjustSize();

  description_ = new QLabel(this);
  description_->setObjectName(QStringLiteral("socdDescription"));
  description_->setTextFormat(Qt::PlainText);
  description_->setWordWrap(true);
  description_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  description_->setFixedWidth(kDescriptionWidth);

  bottomRow_ = new QWidget(this);
  bottomRow_->setObjectName(QStringLiteral("bothPressedRow"));
  auto* row = new QHBoxLayout(bottomRow_);
  row->setContentsMargins(0, 0, 0, 0);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(ui::kSpaceXs);
  texts->addWidget(boldLabel(l10n.both_full_press_active()));
  auto* intro = new QLabel(l10n.both_full_press_active_intro());
  intro->setTextFormat(Qt::PlainText);
  intro->setWordWrap(true);
  texts->addWidget(intro);
  row->addLayout(texts, 1);
  switch_ = new SwitchButton;
  switch_->setObjectName(QStringLiteral("bothPressedSwitch"));
  switch_->setCheckable(true);
  switch_->setToolTip(Qt::convertFromPlainText(l10n.socd_both_bottom()));
  connect(switch_, &QAbstractButton::toggled, this, [this](bool on) {
    info_->setBottomBehavior(on ? 1 : 0);
    refresh();
  });
  row->addWidget(switch_, 0, Qt::AlignVCenter);

  done_ = makeDoneButton(this, [this, onResult] { onResult(info_); });
  delete_ = makeDeleteButton(this, [onResult] { onResult(nullptr); });
  refresh();
}

void AdvancedKeySOCD::chooseMode(int mode) {
  info_->setSocdMode(mode);
  refresh();
}

// A mode outside the tiles' range leaves them all unchecked. Checking a tile here starts no loop,
// because only clicked is connected and setChecked() doesn't emit it.
void AdvancedKeySOCD::refresh() {
  const int mode = info_->socdMode();
  for (std::size_t i = 0; i < tiles_.size(); ++i) tiles_[i]->setChecked(int(i) == mode);
  description_->setText(advanced_key::socdModeDescription(mode, AppL10n::of()));
  // Without the blocker, setChecked() would emit toggled, whose handler writes the record and
  // calls refresh() again. A nonzero behaviour other than 1 would then become 1 merely by being
  // shown.
  const QSignalBlocker quiet(switch_);
  switch_->setChecked(info_->bottomBehavior() != 0);
  switch_->update();
}

void AdvancedKeySOCD::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeParts();
}

void AdvancedKeySOCD::placeParts() {
  const int w = width();
  narrow_ = w < kNarrowBelow;
  // Changing the height can bring another resize event, but the width stays the same, so the next
  // pass picks the same height and it ends there.
  setFixedHeight(narrow_ ? kNarrowHeight : kWideHeight);
  // Centres the block without letting it pass the left margin: at width 900 x is (900 - 680) / 2 =
  // 110, at 690 the narrow block gives (690 - 430) / 2 = 130.
  const int x = std::max(ui::kSpaceM, (w - (narrow_ ? kNarrowBlock : kWideBlock)) / 2);
  header_->move(x, kHeaderTop);
  options_->move(x, kBlockTop);
  if (narrow_) {
    description_->move(x, kBlockTop + options_->height() + kBlockGap);
    description_->setFixedWidth(kNarrowBlock);
  } else {
    description_->move(x + kModeTile.width() + kBlockGap, kBlockTop);
    description_->setFixedWidth(kDescriptionWidth);
  }
  // The width must be fixed before this, since a wrapped label's height follows from its width.
  description_->adjustSize();
  bottomRow_->setFixedWidth(narrow_ ? kNarrowRowWidth : kWideRowWidth);
  bottomRow_->adjustSize();
  bottomRow_->move(x, narrow_ ? kNarrowRowTop : kWideRowTop);
  placeDoneAndDelete(done_, delete_, w);
}

void AdvancedKeySOCD::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), Themes::active().colors.surfaceContainer);
}
