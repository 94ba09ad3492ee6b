/*
 * Reads the device's colour tables into tables_ and shows them as cards of swatches that can be
 * edited by dialog, menu or keyboard. load() fetches the lists and buildContent() makes the
 * widgets; swatches_ mirrors tables_, so a table and entry number finds both the data and its
 * swatch. Picked and pasted colours both end in changeColor(), which updates the data, then the
 * swatch, then has writeTable() send the whole table. The keys act on hovered_, which the
 * swatches' hover callbacks keep up to date.
 */
#include "pages/color_table/color_table_assets.hpp"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "device_context/device_configuration.hpp"
#include "device_context/whole_lists.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/color_table/color_swatch.hpp"
#include "pages/color_table/color_table_model.hpp"
#include "services/device_list/device_list.hpp"
#include "services/log/log.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/color_picker/color_picker_io.hpp"
#include "widgets/common/flow_layout.hpp"
#include "widgets/common/hover_color_picker.hpp"
#include "widgets/common/surface_card.hpp"
#include "widgets/page/page_scroll_area.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

namespace cmd = zuvi::api::zuvi_device::device::cmd;
using lighting::ColorFormat;
using lighting::RgbColor;

constexpr int kTitlePixels = 20;

QColor qcolor(RgbColor color) { return QColor(color.r, color.g, color.b); }
RgbColor rgb(const QColor& color) {
  return {std::uint8_t(color.red()), std::uint8_t(color.green()), std::uint8_t(color.blue())};
}

}  // namespace

ColorTableAssets::ColorTableAssets(DeviceConfiguration& config, QWidget* parent)
    : DevicePage(config, ConfigPage::colorTable, Reload::never, parent) {
  // Clicks anywhere on the page give it the focus, and with it the copy and
  // paste keys; elsewhere in the program they stay the fields' own.
  setFocusPolicy(Qt::ClickFocus);
  // formatLabel_ is a QPointer, so a language change before the content is built, or after it was
  // deleted, finds null and does nothing.
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, [this] {
    if (formatLabel_) formatLabel_->setText(AppL10n::of().color_format());
  });
  start();
}

UiFlow ColorTableAssets::load(int generation) {
  const auto device = config().device();
  auto read = wholeList(device, cmd::kColorTable, device.get_color_tables());
  auto tables = co_await onUi(std::move(read), this);
  // The page may have started another load while this one waited; an answer for an older
  // generation must not replace the newer one's tables.
  if (!isCurrent(generation)) co_return;
  if (!tables) co_return showFailure();
  tables_ = std::move(*tables);
  // The entry remembered belongs to the old swatches, which the new content replaces.
  hovered_.reset();
  showContent(buildContent());
  // With the focus here, Ctrl+C and Ctrl+V work before the first click on the page.
  setFocus(Qt::OtherFocusReason);
}

QWidget* ColorTableAssets::buildContent() {
  // The pointers lead to the previous content's swatches. The list must be empty before the cards
  // are built, since buildTableCard appends one row per table and the row's index has to equal the
  // table's number.
  swatches_.clear();
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("colorTableContent"));
  auto* grid = new QGridLayout(content);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* scroll = newPageScrollArea();
  scroll->setObjectName(QStringLiteral("colorTableScroll"));
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* column = new QWidget;
  auto* cards = new QVBoxLayout(column);
  cards->setContentsMargins(0, 0, 0, 0);
  cards->setSpacing(ui::kSpaceM);
  for (int table = 0; table < int(tables_.size()); ++table) cards->addWidget(buildTableCard(table));
  cards->addStretch(1);
  scroll->setWidget(column);
  // The format card stands over the top right corner of the tables, clear of
  // the scroll bar.
  grid->addWidget(scroll, 0, 0);
  // This widget shares grid cell (0, 0) with the scroll area. Added later, it is stacked above it,
  // and the alignment keeps it to the corner instead of filling the cell.
  auto* corner = new QWidget;
  auto* cornerLayout = new QHBoxLayout(corner);
  cornerLayout->setContentsMargins(0, ui::kSpaceS, scroll->verticalScrollBar()->sizeHint().width() + ui::kSpaceS, 0);
  cornerLayout->addWidget(buildFormatCard());
  grid->addWidget(corner, 0, 0, Qt::AlignTop | Qt::AlignRight);
  return content;
}

QWidget* ColorTableAssets::buildFormatCard() {
  auto* card = new SurfaceCard;
  card->setObjectName(QStringLiteral("colorFormatCard"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(ui::kSpaceM, ui::kSpaceS, ui::kSpaceM, ui::kSpaceS);
  row->setSpacing(ui::kSpaceS);
  formatLabel_ = new QLabel(AppL10n::of().color_format());
  row->addWidget(formatLabel_);
  auto* group = new QButtonGroup(card);
  // The format's number serves as the button's id, so the id clicked converts straight back into a
  // ColorFormat. This needs the formats to be numbered from 0 without gaps.
  for (int value = 0; value < lighting::kColorFormatCount; ++value) {
    const auto format = ColorFormat(value);
    auto* radio = new QRadioButton(lighting::colorFormatName(format));
    radio->setObjectName(QStringLiteral("colorFormat") + lighting::colorFormatName(format));
    radio->setChecked(format == format_);
    group->addButton(radio, value);
    row->addWidget(radio);
  }
  connect(group, &QButtonGroup::idClicked, this, [this](int value) { chooseFormat(ColorFormat(value)); });
  return card;
}

QWidget* ColorTableAssets::buildTableCard(int table) {
  auto* card = new SurfaceCard;
  card->setObjectName(QStringLiteral("colorTable%1").arg(table));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(ui::kSpaceM, ui::kSpaceM, ui::kSpaceM, ui::kSpaceM);
  column->setSpacing(ui::kSpaceS);
  auto* title = new QLabel(QStringLiteral("#%1").arg(table));
  QFont font = title->font();
  font.setPixelSize(kTitlePixels);
  title->setFont(font);
  column->addWidget(title);
  auto* flow = new FlowLayout(ui::kSpaceXs);
  column->addLayout(flow);

  std::vector<ColorSwatch*> row;
  const auto colors = tables_[std::size_t(table)].data();
  for (int entry = 0; entry < int(colors.size()); ++entry) {
    auto* swatch = new ColorSwatch(color_table::rgbOf(colors[std::size_t(entry)]), format_);
    swatch->setObjectName(QStringLiteral("swatch_%1_%2").arg(table).arg(entry));
    // The callbacks keep the numbers and not the swatch, so each use looks the entry up again and
    // checks that it exists.
    const Entry at{table, entry};
    swatch->onTap = [this, at] { openPicker(at); };
    swatch->onMenu = [this, at](QPoint globalPos) { openMenu(at, globalPos); };
    // Entering the swatch of table 1, entry 5 sets hovered_ to (1, 5), and leaving it clears it;
    // keyPressEvent reads the pair.
    auto* hover = new HoverReact(
        swatch, [this, at] { hovered_ = std::pair{at.table, at.entry}; }, [this] { hovered_.reset(); });
    flow->addWidget(hover);
    row.push_back(swatch);
  }
  swatches_.push_back(std::move(row));
  return card;
}

// Numbers out of range, negative ones included, give nullptr, which the callers test for.
ColorSwatch* ColorTableAssets::swatch(int table, int entry) const {
  if (table < 0 || table >= int(swatches_.size())) return nullptr;
  const auto& row = swatches_[std::size_t(table)];
  return entry >= 0 && entry < int(row.size()) ? row[std::size_t(entry)] : nullptr;
}

// Changes the labels alone; the tables and the device are not touched.
void ColorTableAssets::chooseFormat(ColorFormat format) {
  format_ = format;
  for (const auto& row : swatches_)
    for (ColorSwatch* swatch : row) swatch->setFormat(format);
}

void ColorTableAssets::openPicker(Entry at) {
  ColorSwatch* shown = swatch(at.table, at.entry);
  if (!shown) return;
  // The dialog's answer comes after this method has returned, and the page may be gone by then.
  QPointer<ColorTableAssets> self(this);
  QDialog* dialog = ColorPickerPlatform::colorPickerDialog(this, AppL10n::of().pick_a_color(), qcolor(shown->color()),
                                                           [self, at](const QColor& picked) {
                                                             if (self) self->changeColor(at, rgb(picked));
                                                           });
  // No field keeps the focus after the dialog: the page takes it back.
  connect(dialog, &QDialog::finished, this, [this] { setFocus(Qt::OtherFocusReason); });
}

void ColorTableAssets::openMenu(Entry at, QPoint globalPos) {
  // At most one menu is open. WA_DeleteOnClose deletes a closed one, and the QPointer menu_ then
  // turns null by itself.
  if (menu_) menu_->close();
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("colorMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addAction(QStringLiteral("Copy"), this, [this, at] { copyColor(at); })->setObjectName(QStringLiteral("copy"));
  menu->addAction(QStringLiteral("Paste"), this, [this, at] { pasteColor(at); })->setObjectName(QStringLiteral("paste"));
  menu_ = menu;
  // popup() returns at once, unlike exec(), so the actions carry their own copy of `at`.
  menu->popup(globalPos);
}

void ColorTableAssets::copyColor(Entry at) {
  if (ColorSwatch* shown = swatch(at.table, at.entry))
    QApplication::clipboard()->setText(lighting::clipboardText(shown->color()));
}

void ColorTableAssets::pasteColor(Entry at) {
  const QString text = QApplication::clipboard()->text();
  const auto pasted = lighting::parsePastedColor(text);
  // Text that is not hex is logged; whatever else does not parse to a colour is dropped without a
  // word. In both cases the entry keeps its colour.
  if (pasted.kind == lighting::PastedColor::Kind::notHex) logError(QStringLiteral("Not a colour: ") + text);
  if (pasted.kind != lighting::PastedColor::Kind::color) return;
  changeColor(at, pasted.color);
}

void ColorTableAssets::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
  // Auto-repeat is left out so that holding Ctrl+V does not write the table again and again. Ctrl
  // is tested as a flag, so further modifiers do not matter: Ctrl+Shift+C copies too.
  if (event->isAutoRepeat() || !ctrl || (event->key() != Qt::Key_C && event->key() != Qt::Key_V)) {
    DevicePage::keyPressEvent(event);
    return;
  }
  // Taken also with no swatch under the pointer.
  event->accept();
  if (!hovered_) return;
  const Entry at{hovered_->first, hovered_->second};
  if (event->key() == Qt::Key_C) copyColor(at);
  else pasteColor(at);
}

// The upper bounds are enough here: each Entry comes from buildTableCard, which counts tables and
// entries from 0.
void ColorTableAssets::changeColor(Entry at, RgbColor color) {
  if (at.table >= int(tables_.size())) return;
  const auto colors = tables_[std::size_t(at.table)].data();
  if (at.entry >= int(colors.size())) return;
  // writeTable sends tables_, so this relies on the entries that data() gives sharing the table's
  // own bytes.
  color_table::setRgb(colors[std::size_t(at.entry)], color);
  // The swatch shows the new colour at once, without waiting for the device's answer.
  if (ColorSwatch* shown = swatch(at.table, at.entry)) shown->setColor(color);
  writeTable(at.table);
}

UiFlow ColorTableAssets::writeTable(int table) {
  config().configChanged();
  const auto device = config().device();
  // The write gets a copy of its own, so another change to the same table while it is pending
  // cannot alter the bytes being sent.
  const auto copy = tables_[std::size_t(table)].deep_clone();
  auto write = DeviceList::work(device)->addWrite(device.set_color_table(std::uint8_t(table), copy));
  const auto answer = co_await onUi(std::move(write), this);
  if (!answer) writeFailed();
}
