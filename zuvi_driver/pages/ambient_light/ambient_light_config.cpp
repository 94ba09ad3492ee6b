/*
 * Reads the strips' records, builds the page from them and sends edits back. The controls'
 * callbacks change the record in strips_ first and then call write, which marks the configuration
 * changed and hands a clone to that strip's writer. strips_, writers_ and tileWidgets_ are matched
 * by index, so they have to be filled in the same order and length. A mode change also rebuilds
 * its tile, because the mode decides whether there is a sub-mode list.
 */
#include "pages/ambient_light/ambient_light_config.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "device_context/device_configuration.hpp"
#include "device_context/whole_lists.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/ambient_light/ambient_light_model.hpp"
#include "pages/ambient_light/range_slider.hpp"
#include "services/ui_thread/write_answer.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/centred_text.hpp"
#include "widgets/common/color_picker/color_picker.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/slider_settled.hpp"
#include "widgets/common/surface_card.hpp"
#include "widgets/page/page_scroll_area.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

namespace cmd = zuvi::api::zuvi_device::device::cmd;
using namespace ambient_light;

constexpr int kTileHeight = 200;
constexpr int kPercentMax = 100;
constexpr int kSliderWidth = 200;
constexpr int kFirstColumnWidth = 220;

}  // namespace

AmbientLightConfig::AmbientLightConfig(DeviceConfiguration& config, QWidget* parent)
    : DevicePage(config, ConfigPage::ambientLight, Reload::never, parent) {
  start();
}

UiFlow AmbientLightConfig::load(int generation) {
  const auto device = config().device();
  auto read = wholeList(device, cmd::kAmbientLed, device.get_ambient_leds());
  auto strips = co_await onUi(std::move(read), this);
  // A load that is no longer the current one ends here, before it can replace records and writers
  // that belong to a newer one.
  if (!isCurrent(generation)) co_return;
  if (!strips) co_return showFailure();
  strips_ = std::move(*strips);
  // The strip count may differ from the last load, so the writers are made anew: writers_[i]
  // serves strips_[i].
  writers_.clear();
  for (std::size_t i = 0; i < strips_.size(); ++i)
    writers_.push_back(std::make_unique<LatestWinsWriter>(this, device, std::chrono::milliseconds{}, [this](bool ok) {
      if (!ok) writeFailed();
    }));
  // The content comes last, since it is built from strips_ and its callbacks index writers_.
  showContent(buildContent());
}

// With no strips there are no writers, and the answer is true.
bool AmbientLightConfig::writesIdle() const {
  return std::all_of(writers_.begin(), writers_.end(), [](const auto& writer) { return writer->idle(); });
}

QWidget* AmbientLightConfig::tile(int index) const {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  return index >= 0 && index < int(tileWidgets_.size()) ? tileWidgets_[std::size_t(index)] : nullptr;
}

QWidget* AmbientLightConfig::buildContent() {
  auto* scroll = newPageScrollArea();
  scroll->setObjectName(QStringLiteral("ambientScroll"));
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(ui::kSpaceM);
  column->addWidget(buildSliders());
  // The tiles have a layout of their own, so rebuildTile can swap one without touching the sliders
  // or the stretch below.
  tiles_ = new QVBoxLayout;
  tiles_->setSpacing(ui::kSpaceM);
  column->addLayout(tiles_);
  // Pointers from an earlier build are dropped first; tile i has to land at position i, as
  // callbacks and rebuildTile look it up by strip index.
  tileWidgets_.clear();
  for (int i = 0; i < int(strips_.size()); ++i) {
    tileWidgets_.push_back(buildTile(i));
    tiles_->addWidget(tileWidgets_.back());
  }
  if (strips_.empty()) {
    QLabel* none = centredText("noAmbientStrips");
    none->setText(AppL10n::of().ambient_no_strips());
    column->addWidget(none);
  }
  // The tiles have a fixed height; the stretch takes what is left over and keeps them at the top.
  column->addStretch(1);
  scroll->setWidget(inner);
  return scroll;
}

QWidget* AmbientLightConfig::buildSliders() {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(ui::kSpaceS);
  // front() on an empty list is undefined, so without strips both sliders start at 0. They also
  // start at 0 when the first record lacks the field.
  const bool any = !strips_.empty();
  line->addStretch(1);
  line->addWidget(new QLabel(QStringLiteral("Brightness:")));
  brightness_ = buildSlider("ambientBrightness", any ? strips_.front().brightness().value_or(0) : 0, true);
  line->addWidget(brightness_);
  line->addSpacing(ui::kSpaceL);
  line->addWidget(new QLabel(QStringLiteral("Speed:")));
  speed_ = buildSlider("ambientSpeed", any ? strips_.front().speed().value_or(0) : 0, false);
  line->addWidget(speed_);
  line->addStretch(1);
  return row;
}

// Brightness and speed are the first strip's; moving changes the record,
// letting go writes it.
QSlider* AmbientLightConfig::buildSlider(const char* name, int value, bool brightness) {
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setObjectName(QString::fromLatin1(name));
  slider->setRange(0, kPercentMax);
  // The value is set before the settled callback is attached, so filling in the device's value
  // does not count as an edit.
  slider->setValue(value);
  slider->setFixedWidth(kSliderWidth);
  slider->setEnabled(!strips_.empty());
  onSliderSettled(slider, [this, brightness](int value) {
    if (strips_.empty()) return;
    // The slider's range of 0 to 100 fits the record's byte, so the cast loses nothing.
    const auto field = std::uint8_t(value);
    if (brightness) strips_.front().brightness(field);
    else strips_.front().speed(field);
    write(0);
  });
  return slider;
}

QWidget* AmbientLightConfig::buildTile(int index) {
  // The reference is for building only. The callbacks below capture the index and look the strip
  // up again, because a reload replaces strips_ and would leave a captured reference dangling.
  const AmbientLED& strip = strips_[std::size_t(index)];
  auto* tile = new SurfaceCard;
  tile->setObjectName(QStringLiteral("ambientStrip%1").arg(index));
  tile->setFixedHeight(kTileHeight);
  auto* columns = new QHBoxLayout(tile);
  columns->setContentsMargins(ui::kSpaceM, ui::kSpaceM, ui::kSpaceM, ui::kSpaceM);
  columns->setSpacing(ui::kSpaceL);

  auto* first = new QVBoxLayout;
  first->setSpacing(ui::kSpaceM);
  const int mode = strip.mode().value_or(0);
  auto* modeList = new DropDownSingleSelection(
      QStringLiteral("Mode"), mode,
      [this, index](int chosen) {
        // The record takes the mode before the rebuild, since buildTile reads it from there to
        // choose the sub-mode list. Choosing Solid (3) after Indicator (4), for instance, yields a
        // tile without the second list.
        strips_[std::size_t(index)].mode(std::uint8_t(chosen));
        rebuildTile(index);
        write(index);
      },
      modes());
  modeList->setObjectName(QStringLiteral("ambientMode"));
  modeList->setFixedWidth(kFirstColumnWidth);
  first->addWidget(modeList);
  if (const auto sub = subModesFor(mode, config().profileCount())) {
    auto* subList = new DropDownSingleSelection(
        sub->label, strip.sub_mode().value_or(0),
        [this, index](int chosen) {
          strips_[std::size_t(index)].sub_mode(std::uint8_t(chosen));
          write(index);
        },
        sub->items);
    subList->setObjectName(QStringLiteral("ambientSubMode"));
    subList->setFixedWidth(kFirstColumnWidth);
    first->addWidget(subList);
  }
  first->addStretch(1);
  columns->addLayout(first);

  auto* second = new QVBoxLayout;
  second->setSpacing(ui::kSpaceS);
  // The position is the colour's number: `which` picks the label here and the field in colorOf and
  // setColor, so the three must agree.
  const QString colorLabels[] = {QStringLiteral("Color"), QStringLiteral("Color 1"), QStringLiteral("Color 2")};
  for (int which = 0; which < 3; ++which) {
    auto* picker = new ColorPicker(colorLabels[which], colorOf(strip, which), false,
                                   [this, index, which](const QColor& color) {
                                     setColor(strips_[std::size_t(index)], which, color);
                                     write(index);
                                   });
    picker->setLive(true);
    picker->setObjectName(QStringLiteral("ambientColor%1").arg(which));
    second->addWidget(picker);
  }
  columns->addLayout(second, 1);

  auto* third = new QVBoxLayout;
  third->setSpacing(ui::kSpaceS);
  const int span = ledSpan(strip);
  const auto [start, end] = rangeOf(strip.led_map().value_or(std::vector<bool>()), span);
  // The slider's maximum is the last LED's index: 30 LEDs give 0 to 29. A span of 1 gives a
  // maximum of 0, which disables the slider.
  auto* range = new RangeSlider(start, end, span - 1);
  range->setObjectName(QStringLiteral("ambientRange"));
  auto* rangeLabel = new QLabel(rangeText(start, end));
  rangeLabel->setObjectName(QStringLiteral("ambientRangeText"));
  // The thumbs stand where the range the strip now holds is: a thumb let go
  // between two LEDs moves onto the LED it takes in.
  const auto applyRange = [this, index, range, rangeLabel](double from, double to) {
    // With the end at 7, a start thumb dragged to 2.4 sets flags 3 to 7, and rangeOf brings the
    // thumb to 3. setValues reports nothing, so calling it from the slider's own callback does not
    // loop.
    const auto flags = flagsOf(from, to);
    strips_[std::size_t(index)].led_map(flags);
    const auto [shownStart, shownEnd] = rangeOf(flags, ledSpan(strips_[std::size_t(index)]));
    range->setValues(shownStart, shownEnd);
    rangeLabel->setText(rangeText(shownStart, shownEnd));
  };
  // A move updates the record, thumbs and text without a write; only the release below sends the
  // result.
  range->onMoved = applyRange;
  range->onReleased = [this, index, applyRange](double from, double to) {
    applyRange(from, to);
    write(index);
  };
  third->addStretch(1);
  third->addWidget(range);
  third->addWidget(rangeLabel, 0, Qt::AlignHCenter);
  third->addStretch(1);
  columns->addLayout(third, 1);
  return tile;
}

void AmbientLightConfig::rebuildTile(int index) {
  QWidget* old = tileWidgets_[std::size_t(index)];
  QWidget* next = buildTile(index);
  // replaceWidget hands back the old widget's layout item, which the caller owns and deletes here.
  // The old tile itself is not deleted by this.
  delete tiles_->replaceWidget(old, next);
  // The drop-down calling in is in the old tile: it goes once it returns,
  // out of the page already.
  old->hide();
  // Without a parent the old tile is no longer owned by the page, so the deleteLater below is what
  // frees it.
  old->setParent(nullptr);
  old->deleteLater();
  tileWidgets_[std::size_t(index)] = next;
}

void AmbientLightConfig::write(int index) {
  config().configChanged();
  // The closure carries its own device handle, index and deep clone, taken now. A write that has
  // to wait therefore sends the record as it stood at this edit, even if strips_ has been changed
  // or reloaded since.
  writers_[std::size_t(index)]->write(
      [device = config().device(), index = std::uint8_t(index), copy = strips_[std::size_t(index)].deep_clone()] {
        return answered(device.set_ambient_led(index, copy));
      });
}
