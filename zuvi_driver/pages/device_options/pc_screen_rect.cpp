/*
 * Edits the four screen extents of a record, by hand through number fields or all at once from the
 * desktop's bounds. Both ways write to record_ first and then call onChanged_, which carries no
 * value, so whoever listens has to look at the record. After an automatic fill, showRecord copies
 * the record back into the fields. A table of accessor pointers ties each field to its place in
 * the record.
 */
#include "pages/device_options/pc_screen_rect.hpp"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#include "l10n/l10n_wrap.hpp"
#include "pages/device_options/device_options_model.hpp"
#include "services/log/log.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/common/option_row.hpp"
#include "widgets/common/themed_button.hpp"
#include "zuvi/api/utility/screens.hpp"

namespace {

constexpr int kInfoIconSide = 20;
// The largest 16-bit number, so the cast in the change handler loses nothing.
constexpr int kMaxExtent = 65535;

using Field = std::optional<std::uint16_t> (PcScreenRect::OptionalBytes::*)(std::optional<std::uint16_t>) const;

}  // namespace

PcScreenRect::PcScreenRect(OptionalBytes record, std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent), record_(std::move(record)), onChanged_(std::move(onChanged)) {
  setObjectName(QStringLiteral("pcScreenRect"));
  const AppL10n texts = AppL10n::of();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* heading = new QHBoxLayout;
  heading->setContentsMargins(0, ui::kSpaceXs, 0, ui::kSpaceXs);
  heading->setSpacing(ui::kSpaceS);
  auto* title = new QLabel(texts.pc_screen_rect());
  title->setTextFormat(Qt::PlainText);
  QFont font = title->font();
  font.setPixelSize(ui::kTypeTitle);
  title->setFont(font);
  heading->addWidget(title);
  auto* info = new IconButton(AppIcon::info, kInfoIconSide);
  info->setObjectName(QStringLiteral("pcScreenRectInfo"));
  // Converted to rich text, as Qt wraps long tooltips only in that form; characters such as < are
  // escaped on the way.
  info->setToolTip(Qt::convertFromPlainText(texts.pc_screen_rect_tip()));
  info->setCursor(Qt::PointingHandCursor);
  connect(info, &QToolButton::clicked, this,
          [] { QDesktopServices::openUrl(QUrl(AppSettings::pcScreenRectHelp)); });
  heading->addWidget(info);
  heading->addStretch();
  autoFill_ = new ThemedButton(texts.auto_fill(), ButtonVariant::raised);
  autoFill_->setObjectName(QStringLiteral("autoFill"));
  connect(autoFill_, &QPushButton::clicked, this, [this] { autoFill(); });
  heading->addWidget(autoFill_);
  column->addLayout(heading);

  struct Row {
    QString label;
    const char* name;
    Field field;
    // Left and top may be 0, for a desktop that starts at the origin; right and bottom start at 1,
    // so that an area typed in is not empty.
    int lowest;
    NumberOptions** control;
  };
  const Row rows[] = {
      {texts.pc_screen_left(), "pcScreenLeft", &OptionalBytes::display_width_negative, 0, &left_},
      {texts.pc_screen_top(), "pcScreenTop", &OptionalBytes::display_height_negative, 0, &top_},
      {texts.pc_screen_right(), "pcScreenRight", &OptionalBytes::display_width, 1, &right_},
      {texts.pc_screen_bottom(), "pcScreenBottom", &OptionalBytes::display_height, 1, &bottom_},
  };
  for (const Row& row : rows) {
    // The same accessor reads when it is given nullopt and writes when it is given a number, as in
    // the handler below.
    const auto value = (record_.*row.field)(std::nullopt);
    if (!value) continue;  // the record is too short to hold it
    // The handler captures the accessor pointer by value because `rows` is gone once the
    // constructor returns, while the handler runs on later edits.
    auto* number = new NumberOptions(
        *value, QString(),
        [this, field = row.field](int changed) {
          (record_.*field)(static_cast<std::uint16_t>(changed));
          onChanged_();
        },
        {row.lowest, kMaxExtent});
    number->setObjectName(QString::fromLatin1(row.name));
    *row.control = number;
    column->addWidget(buildOption(QStringLiteral("    ") + row.label, number));
  }
}

// The bounds arrive after a wait, so extents typed in meanwhile are overwritten by the result. If
// the read fails, the record and the fields stay as they are and onChanged_ is not called.
UiFlow PcScreenRect::autoFill() {
  const auto bounds = co_await onUi(zuvi::api::utility::get_screens_rect(), this);
  if (!bounds) {
    logWarning(QStringLiteral("Error reading the screens: ") + QString::fromStdString(bounds.error()));
    co_return;
  }
  // The bounds come as left, right, top, bottom, unlike the rows, which run left, top, right,
  // bottom.
  const auto& [left, right, top, bottom] = *bounds;
  logDebug(QStringLiteral("left: %1, right: %2, top: %3, bottom: %4").arg(left).arg(right).arg(top).arg(bottom));
  // Bounds of -1920, 2560, 0 and 1440 store 1920 to the left, 2560 to the right, 0 above and 1440
  // below.
  device_options::fillScreenArea(record_, *bounds);
  onChanged_();
  // Reads the record rather than the bounds, so the fields show what was stored after clamping: a
  // right edge of 70000 shows as 65535.
  showRecord();
}

void PcScreenRect::showRecord() {
  const std::pair<NumberOptions*, Field> shown[] = {
      {left_, &OptionalBytes::display_width_negative},
      {top_, &OptionalBytes::display_height_negative},
      {right_, &OptionalBytes::display_width},
      {bottom_, &OptionalBytes::display_height},
  };
  // The test passes over extents the constructor built no field for because the record is too
  // short.
  for (const auto& [number, field] : shown)
    if (number) number->setValue((record_.*field)(std::nullopt).value_or(0));
}
